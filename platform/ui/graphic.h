#pragma once
// The base of every drawn user-interface element, and what the event system hit-tests.

#include "platform/color.h"
#include "platform/component.h"

namespace engine {

/// Something drawn inside its object's RectTransform. With `raycastTarget` on, its rectangle
/// catches the pointer (and hides whatever lies below it from the pointer).
class Graphic : public Component {
 public:
  /// Tint and opacity; alpha 0 hides the element but it still catches the pointer.
  Color color = Color::White();
  bool raycastTarget = true;

  template <class V>
  void EditorFields(V& v) {
    v("color", color);
    v("raycastTarget", raycastTarget);
  }

  float alpha() const { return color.a; }
  /// Changes the opacity only, keeping the tint.
  void SetAlpha(float alpha) { color.a = alpha; }
};

}  // namespace engine
