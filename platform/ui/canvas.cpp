/*
 * Finds the root of a canvas tree and derives its scale and size from it. ScaleFactor and Size
 * both start from RootCanvas, so a nested canvas answers with its root's values and its own
 * settings are ignored. Nothing is cached: each call climbs the parents again.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace engine {

Canvas* Canvas::ParentCanvas() const {
  // Walks every parent, active or not, so a hidden panel still lays out against its canvas.
  for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
  }
  return nullptr;
}

const Canvas& Canvas::RootCanvas() const {
  const Canvas* root = this;
  while (const Canvas* above = root->ParentCanvas()) root = above;
  return *root;
}

float Canvas::ScaleFactor() const {
  const Canvas& root = RootCanvas();
  if (root.renderMode == RenderMode::WorldSpace) return 1.0f;
  // A zero size (a minimised window) would make the logarithms infinite.
  const ScreenSize screen = root.world().screenSize();
  const float w = static_cast<float>(std::max(screen.width, 1));
  const float h = static_cast<float>(std::max(screen.height, 1));
  const float refW = std::max(root.referenceResolution.x, 1.0f);
  const float refH = std::max(root.referenceResolution.y, 1.0f);
  const float match = std::clamp(root.matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log2(w / refW);
  const float logHeight = std::log2(h / refH);
  // Blending logarithms gives a geometric mean: a 1080 × 960 screen against 540 × 960 has logs 1
  // and 0, so a match of 0.5 yields 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::Size() const {
  const Canvas& root = RootCanvas();
  if (root.renderMode == RenderMode::WorldSpace) {
    const auto* rect = root.GetComponent<RectTransform>();
    return rect ? rect->sizeDelta : glm::vec2(0.0f);
  }
  const ScreenSize screen = root.world().screenSize();
  // Zero is allowed here because ScaleFactor clamps the screen to at least 1, which keeps the
  // divisor finite and above zero.
  const glm::vec2 pixels{static_cast<float>(std::max(screen.width, 0)),
                         static_cast<float>(std::max(screen.height, 0))};
  return pixels / ScaleFactor();
}

}  // namespace engine
