#pragma once
// The layout rectangle of a user-interface object. The object's Transform stays the
// hierarchy and its local scale still applies (a panel at scale zero collapses); the
// rectangle itself comes from anchors, pivot and offsets inside the parent's rectangle.

#include <optional>

#include <glm/vec2.hpp>

#include "platform/component.h"
#include "platform/ui/rect.h"

namespace engine {

/// Anchors are fractions of the parent rectangle (0,0 bottom-left, 1,1 top-right). The size is
/// the anchors' span plus `sizeDelta`; `anchoredPosition` moves the pivot from the point the
/// pivot picks between the anchors. Units are reference units of the canvas (pixels divided by
/// the canvas scale factor). The parent rectangle is the nearest parent with a RectTransform,
/// or the root canvas's rectangle (the screen in reference units, pivot at its centre).
/// The Transform's rotation is not applied; its local x/y scale scales about the pivot.
/// On a root canvas's own object the canvas drives the rectangle and these fields are ignored,
/// except on a world-space root, whose size and pivot are its own. A world-space tree's
/// "screen" values are in the canvas plane's units until cameras project them.
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 sizeDelta{100.0f};
  glm::vec2 anchoredPosition{0.0f};

  template <class V>
  void EditorFields(V& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("sizeDelta", sizeDelta);
    v("anchoredPosition", anchoredPosition);
  }

  /// Sets both anchors to `anchor`.
  void SetAnchors(glm::vec2 anchor) { anchorMin = anchorMax = anchor; }

  /// The rectangle's size in reference units, before any scale.
  glm::vec2 Size() const { return LocalRect().size; }
  /// The rectangle in its own units with the pivot as origin.
  Rect LocalRect() const;
  /// The rectangle from the parent rectangle's bottom-left corner, in the parent's units.
  Rect RectInParent() const;
  /// The rectangle on the screen in pixels (origin bottom-left).
  Rect ScreenRect() const;
  /// Where the pivot lies on the screen, in pixels.
  glm::vec2 PivotScreenPosition() const;

  /// A local point (pivot as origin) to screen pixels.
  glm::vec2 LocalToScreenPoint(glm::vec2 local) const;
  /// The local point (pivot as origin) under `screen`; empty while the rectangle is scaled to zero.
  std::optional<glm::vec2> ScreenToLocalPoint(glm::vec2 screen) const;
  /// True when `screen` lies inside the rectangle (see Rect::Contains for the edges).
  bool ContainsScreenPoint(glm::vec2 screen) const;
};

}  // namespace engine
