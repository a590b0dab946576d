/*
 * Turns a pixel into a world-space ray by carrying its near-plane and far-plane points back
 * through the inverse matrix.
 */
#include "platform/ray.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>
#include <glm/vec4.hpp>

namespace engine {

Ray ScreenPointToRay(const glm::mat4& viewProjection, glm::vec2 pixel, ScreenSize screen) {
  const glm::mat4 inverse = glm::inverse(viewProjection);
  // Pixel 400 of 800 maps to 0, the centre; the clamp avoids dividing by a zero size.
  const float x = 2.0f * pixel.x / static_cast<float>(std::max(screen.width, 1)) - 1.0f;
  const float y = 2.0f * pixel.y / static_cast<float>(std::max(screen.height, 1)) - 1.0f;
  glm::vec4 nearPoint = inverse * glm::vec4(x, y, -1.0f, 1.0f);
  glm::vec4 farPoint = inverse * glm::vec4(x, y, 1.0f, 1.0f);
  // The inverse of a perspective matrix leaves w other than 1, so it is divided out.
  const glm::vec3 from = glm::vec3(nearPoint) / nearPoint.w;
  const glm::vec3 to = glm::vec3(farPoint) / farPoint.w;
  return Ray{from, glm::normalize(to - from)};
}

}  // namespace engine
