#pragma once
// What a ray cast asks for and what it answers.

#include <cstdint>

#include <glm/vec3.hpp>

namespace engine {

class Collider;

/// A set of object layers (0..31), one bit each.
struct LayerMask {
  std::uint32_t value = ~0u;

  /// Every layer.
  static constexpr LayerMask All() { return LayerMask{~0u}; }
  /// Only `layer`.
  static constexpr LayerMask Only(int layer) { return LayerMask{1u << static_cast<unsigned>(layer)}; }
  /// True when `layer` is in the set; layers outside 0..31 never are.
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < 32 && (value & (1u << static_cast<unsigned>(layer))) != 0;
  }
};

/// The nearest collider a ray met.
struct RaycastHit {
  Collider* collider = nullptr;
  /// Where the ray met the collider's surface, in world space.
  glm::vec3 point{0.0f};
  /// The surface normal there, unit length.
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  /// From the ray's origin to `point`.
  float distance = 0.0f;
};

}  // namespace engine
