#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/game_object.h"
#include "platform/ui/canvas.h"

namespace engine {
namespace {

// A rectangle's place on the screen: its local rectangle (pivot as origin) and the affine
// map local -> pixels. Rotation is never part of it, so the map is a scale and an offset.
struct Frame {
  Rect local{};
  glm::vec2 origin{0.0f};  // pixels of the local origin
  glm::vec2 scale{1.0f};   // pixels per local unit, per axis
};

// A frame together with where it sits in its parent's frame.
struct Placement {
  Frame frame;
  Rect inParent{};  // from the parent rectangle's bottom-left corner
};

Placement RootCanvasPlacement(const Canvas& canvas) {
  if (canvas.renderMode == RenderMode::WorldSpace) {
    const auto* rect = canvas.GetComponent<RectTransform>();
    const glm::vec2 size = rect ? rect->sizeDelta : glm::vec2(0.0f);
    const glm::vec2 pivot = rect ? rect->pivot : glm::vec2(0.5f);
    return {{Rect{-pivot * size, size}, glm::vec2(0.0f), glm::vec2(1.0f)}, Rect{glm::vec2(0.0f), size}};
  }
  const glm::vec2 size = canvas.Size();
  const float k = canvas.ScaleFactor();
  return {{Rect{-size * 0.5f, size}, size * 0.5f * k, glm::vec2(k)}, Rect{glm::vec2(0.0f), size}};
}

Placement PlacementOf(const RectTransform& rect);

Frame ParentFrame(const GameObject& object) {
  // Every parent counts, active or not: a hidden panel still has a layout.
  for (const Transform* t = object.transform().Parent(); t; t = t->Parent()) {
    const GameObject& go = t->gameObject();
    if (const auto* rect = go.GetComponent<RectTransform>()) return PlacementOf(*rect).frame;
    if (const auto* canvas = go.GetComponent<Canvas>(); canvas && !canvas->ParentCanvas()) {
      return RootCanvasPlacement(*canvas).frame;
    }
  }
  // Outside any canvas: a zero rectangle at the origin, so the anchors alone give nothing.
  return {};
}

Placement PlacementOf(const RectTransform& rect) {
  const GameObject& object = rect.gameObject();
  if (const auto* canvas = object.GetComponent<Canvas>(); canvas && !canvas->ParentCanvas()) {
    return RootCanvasPlacement(*canvas);
  }
  const Frame parent = ParentFrame(object);
  const glm::vec2 parentSize = parent.local.size;
  const glm::vec2 anchorLow = parent.local.min + rect.anchorMin * parentSize;
  const glm::vec2 anchorHigh = parent.local.min + rect.anchorMax * parentSize;
  const glm::vec2 size = (rect.anchorMax - rect.anchorMin) * parentSize + rect.sizeDelta;
  const glm::vec2 pivotInParent = anchorLow + (anchorHigh - anchorLow) * rect.pivot + rect.anchoredPosition;
  const glm::vec3 localScale = object.transform().LocalScale();

  Placement out;
  out.frame.local = Rect{-rect.pivot * size, size};
  out.frame.origin = parent.origin + parent.scale * pivotInParent;
  out.frame.scale = parent.scale * glm::vec2(localScale.x, localScale.y);
  out.inParent = Rect{pivotInParent - rect.pivot * size - parent.local.min, size};
  return out;
}

// Empty while the frame is scaled to zero: no local point maps there.
std::optional<glm::vec2> ToLocal(const Frame& f, glm::vec2 screen) {
  constexpr float kTiny = 1e-12f;
  if (std::abs(f.scale.x) < kTiny || std::abs(f.scale.y) < kTiny) return std::nullopt;
  return (screen - f.origin) / f.scale;
}

}  // namespace

Rect RectTransform::LocalRect() const { return PlacementOf(*this).frame.local; }

Rect RectTransform::RectInParent() const { return PlacementOf(*this).inParent; }

Rect RectTransform::ScreenRect() const {
  const Frame f = PlacementOf(*this).frame;
  const glm::vec2 a = f.origin + f.scale * f.local.min;
  const glm::vec2 b = f.origin + f.scale * f.local.Max();
  // A negative scale mirrors the rectangle; the screen rectangle is still given by its low corner.
  const glm::vec2 low = glm::min(a, b);
  return Rect{low, glm::max(a, b) - low};
}

glm::vec2 RectTransform::PivotScreenPosition() const { return PlacementOf(*this).frame.origin; }

glm::vec2 RectTransform::LocalToScreenPoint(glm::vec2 local) const {
  const Frame f = PlacementOf(*this).frame;
  return f.origin + f.scale * local;
}

std::optional<glm::vec2> RectTransform::ScreenToLocalPoint(glm::vec2 screen) const {
  return ToLocal(PlacementOf(*this).frame, screen);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screen) const {
  const Frame f = PlacementOf(*this).frame;
  const std::optional<glm::vec2> local = ToLocal(f, screen);
  return local && f.local.Contains(*local);
}

}  // namespace engine
