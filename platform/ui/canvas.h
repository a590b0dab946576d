#pragma once
// The root of a user-interface tree: how it is drawn, how it scales to the screen and
// where it sits in the drawing order of canvases.

#include <glm/vec2.hpp>

#include "platform/component.h"
#include "platform/enabled_registry.h"
#include "platform/ref.h"

namespace engine {

class Camera;

enum class RenderMode {
  /// Drawn over the whole screen, after the 3D scene.
  ScreenSpaceOverlay,
  /// Drawn by `worldCamera` over its view; laid out and hit-tested like an overlay.
  ScreenSpaceCamera,
  /// A plane in the 3D scene; its rectangles are in the plane's own units.
  WorldSpace,
};

/// Marks its object as the root of a user-interface tree. The screen-space modes scale the
/// layout from `referenceResolution` to the screen: the scale factor is the geometric blend
/// of the width and height ratios, weighted by `matchWidthOrHeight` in log space
/// (0 follows the width, 1 the height, 0.5 the default, halfway between).
/// A canvas below another one lays out as a plain rectangle of its parent and draws in its
/// root canvas's order.
class Canvas : public RegisteredWhileEnabled<Canvas> {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  /// The camera that draws a ScreenSpaceCamera canvas, or the event camera of a world-space one.
  Ref<Camera> worldCamera;
  /// Canvases with a higher order draw later, on top, and are hit first.
  int sortOrder = 0;
  /// The layout's design size in reference units (portrait 540 × 960).
  glm::vec2 referenceResolution{540.0f, 960.0f};
  float matchWidthOrHeight = 0.5f;

  template <class V>
  void EditorFields(V& v) {
    v("renderMode", renderMode);
    v("worldCamera", worldCamera);
    v("sortOrder", sortOrder);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
  }

  /// The nearest canvas on this object's parents, or null for a root canvas.
  Canvas* ParentCanvas() const;
  /// This canvas if it is a root, otherwise the root of the canvas it sits in.
  const Canvas& RootCanvas() const;
  /// Pixels per reference unit; 1 for a world-space root. Nested canvases report their root's.
  float ScaleFactor() const;
  /// The root canvas rectangle's size in reference units: the screen divided by the scale
  /// factor; for a world-space root, the size of the rectangle on its object (zero without one).
  glm::vec2 Size() const;
  /// True for the two screen-space modes (of the root canvas).
  bool IsScreenSpace() const { return RootCanvas().renderMode != RenderMode::WorldSpace; }
};

}  // namespace engine
