#pragma once
// Seedable randomness. The mapping from raw bits to ranges is our own, so a seed gives
// the same sequence with every standard library.

#include <cstdint>
#include <random>

#include <glm/vec3.hpp>

namespace engine {

/// A seeded random source. Seed it once at start; the world keeps one for the game and one
/// for its effects.
class Random {
 public:
  explicit Random(std::uint32_t seed = 0) : _engine(seed) {}
  void InitState(std::uint32_t seed) { _engine.seed(seed); }

  /// An integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Multiply-shift on 32 raw bits: no modulo bias worth noticing for game-sized spans.
    std::uint64_t pick = (static_cast<std::uint64_t>(_engine()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(pick));
  }
  /// A float in [min, max].
  float Range(float min, float max) { return min + (max - min) * Value(); }
  /// A float in [0, 1].
  float Value() { return static_cast<float>(_engine()) / static_cast<float>(0xFFFFFFFFu); }
  /// A point inside the sphere of radius 1 (uniform in volume).
  glm::vec3 InsideUnitSphere() {
    for (;;) {
      glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
      if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
  }

 private:
  // Inline: particle effects draw several numbers per particle.
  std::mt19937 _engine;
};

/// The seed of the effects' stream of a run seeded `seed`: mixed (splitmix32), so that the
/// two streams do not start alike for any seed.
constexpr std::uint32_t EffectsSeed(std::uint32_t seed) {
  std::uint32_t z = seed + 0x9E3779B9u;
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}

}  // namespace engine
