/*
 * Stores and returns the line's two end points, with both accessors guarding the index in the same
 * way.
 */
#include "platform/render/line_renderer.h"

#include <cassert>

#include "platform/world.h"

namespace engine {

void LineRenderer::SetPosition(int index, glm::vec3 point) {
  assert(index >= 0 && index < positionCount && "a line has two points");
  // The assert disappears when NDEBUG is defined; this check still keeps a bad index out of the
  // array.
  if (index < 0 || index >= positionCount) return;
  _points[static_cast<std::size_t>(index)] = point;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  assert(index >= 0 && index < positionCount && "a line has two points");
  if (index < 0 || index >= positionCount) return glm::vec3(0.0f);
  return _points[static_cast<std::size_t>(index)];
}

}  // namespace engine
