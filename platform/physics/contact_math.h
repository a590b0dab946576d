#pragma once
// Exact overlap tests of the shapes we support, along a step's path where a shape moves.
// Internal to the physics target.

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::physics_detail {

/// When a sphere of `radius` whose centre goes from `from` to `to` first touches the box
/// (centre, rotation, half extents): the fraction of the way, 0 to 1, or none for a miss.
std::optional<float> SweptSphereTouchesBox(glm::vec3 from, glm::vec3 to, float radius, glm::vec3 boxCenter, glm::quat boxRotation,
                           glm::vec3 halfExtents);

/// When two spheres moving along their paths over the same step first touch: the fraction
/// of the step, or none.
std::optional<float> SweptSpheresTouch(glm::vec3 fromA, glm::vec3 toA, float radiusA, glm::vec3 fromB, glm::vec3 toB, float radiusB);

/// True when two oriented boxes overlap (separating axis test).
bool BoxesOverlap(glm::vec3 centerA, glm::quat rotationA, glm::vec3 halfA, glm::vec3 centerB, glm::quat rotationB,
                  glm::vec3 halfB);

}  // namespace engine::physics_detail
