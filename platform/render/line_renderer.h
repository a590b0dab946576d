#pragma once
// A straight line of a given width between two points, as a model; the window draws it.

#include <array>

#include <glm/vec3.hpp>

#include "platform/color.h"
#include "platform/enabled_registry.h"
#include "platform/render/renderer.h"

namespace engine {

/// A line from point 0 to point 1, drawn with its material while enabled. Points are in world
/// space unless `useWorldSpace` is false, then in the object's own space.
class LineRenderer : public RegisteredWhileEnabled<LineRenderer, Renderer> {
 public:
  static constexpr int positionCount = 2;
  float width = 0.1f;
  Color color = Color::White();
  bool useWorldSpace = true;

  /// Sets point `index` (0 or 1); any other index is a programming error and is ignored.
  void SetPosition(int index, glm::vec3 point);
  glm::vec3 GetPosition(int index) const;

  template <class V>
  void EditorFields(V& v) {
    v("width", width);
    v("color", color);
    v("useWorldSpace", useWorldSpace);
  }

 private:
  std::array<glm::vec3, positionCount> _points{glm::vec3(0.0f), glm::vec3(0.0f)};
};

}  // namespace engine
