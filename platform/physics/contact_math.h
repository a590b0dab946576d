#pragma once
// Exact overlap tests of the shapes we support, along a step's path where a shape moves.
// Internal to the physics target.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::physics_detail {

/// True when a sphere of `radius` whose centre goes from `from` to `to` touches the box
/// (centre, rotation, half extents) at some point of the way.
bool SweptSphereTouchesBox(glm::vec3 from, glm::vec3 to, float radius, glm::vec3 boxCenter, glm::quat boxRotation,
                           glm::vec3 halfExtents);

/// True when two spheres moving along their paths over the same step touch at some moment.
bool SweptSpheresTouch(glm::vec3 fromA, glm::vec3 toA, float radiusA, glm::vec3 fromB, glm::vec3 toB, float radiusB);

/// True when two oriented boxes overlap (separating axis test).
bool BoxesOverlap(glm::vec3 centerA, glm::quat rotationA, glm::vec3 halfA, glm::vec3 centerB, glm::quat rotationB,
                  glm::vec3 halfB);

}  // namespace engine::physics_detail
