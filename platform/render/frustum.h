#pragma once
// The six planes of a camera's view volume, for skipping what cannot be seen before it is
// handed to the driver.

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// Planes taken from a view-projection matrix with clip z in [-w, w]; each plane's normal
/// points inwards.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& viewProjection);

  /// False only when the whole sphere lies outside one plane; a sphere near a corner may
  /// still pass, which costs a draw but never a missing object.
  bool MaySee(glm::vec3 centre, float radius) const;

  /// The radius of a sphere about `model`'s origin holding a unit shape (one unit across,
  /// centred on its origin) under `model`, shear included.
  static float UnitShapeRadius(const glm::mat4& model);

 private:
  std::array<glm::vec4, 6> _planes;
};

}  // namespace engine
