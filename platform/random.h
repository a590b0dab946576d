#pragma once
// Seedable randomness. The mapping from raw bits to ranges is our own, so a seed gives
// the same sequence with every standard library.

#include <cstdint>
#include <random>

#include <glm/vec3.hpp>

namespace engine {

/// The run's random source. Seed it once at start; every draw of the game goes through it.
class Random {
 public:
  explicit Random(std::uint32_t seed = 0) : _engine(seed) {}
  void InitState(std::uint32_t seed) { _engine.seed(seed); }

  /// An integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive);
  /// A float in [min, max].
  float Range(float min, float max);
  /// A float in [0, 1].
  float Value();
  /// A point inside the sphere of radius 1 (uniform in volume).
  glm::vec3 InsideUnitSphere();

 private:
  std::mt19937 _engine;
};

}  // namespace engine
