/*
 * Carries a colour as a plain value that can be built at compile time; nothing here clamps the
 * channels.
 */
#pragma once
// RGBA colour with float channels in [0, 1].

#include <glm/vec4.hpp>

namespace engine {

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  // Compares floats exactly, so a NaN channel makes a colour unequal even to itself.
  constexpr bool operator==(const Color&) const = default;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  glm::vec4 ToVec4() const { return {r, g, b, a}; }
};

}  // namespace engine
