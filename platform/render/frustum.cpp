#include "platform/render/frustum.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine {

Frustum::Frustum(const glm::mat4& viewProjection) {
  const glm::mat4 rows = glm::transpose(viewProjection);
  _planes = {rows[3] + rows[0], rows[3] - rows[0], rows[3] + rows[1],
             rows[3] - rows[1], rows[3] + rows[2], rows[3] - rows[2]};
  for (glm::vec4& plane : _planes) {
    const float length = glm::length(glm::vec3(plane));
    if (length > 0.0f) plane /= length;
  }
}

bool Frustum::MaySee(glm::vec3 centre, float radius) const {
  for (const glm::vec4& plane : _planes) {
    if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
  }
  return true;
}

float Frustum::UnitShapeRadius(const glm::mat4& model) {
  // The farthest corner of the unit cube under the matrix's linear part; its axes need not
  // be at right angles (a rotated child of a parent scaled unevenly is sheared).
  const glm::vec3 x(model[0]), y(model[1]), z(model[2]);
  const float farthest = std::max({glm::length(x + y + z), glm::length(x + y - z), glm::length(x - y + z),
                                   glm::length(x - y - z)});
  return 0.5f * farthest;
}

}  // namespace engine
