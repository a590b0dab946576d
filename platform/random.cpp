/*
 * Maps raw 32-bit engine output to integers, floats and points in a sphere.
 */
#include "platform/random.h"

namespace engine {

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened first, since the difference can exceed int. For Range(1, 7) the span is 6, and raw
  // 0x80000000 picks 3, giving 4.
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Multiply-shift on 32 raw bits: no modulo bias worth noticing for game-sized spans.
  std::uint64_t pick = (static_cast<std::uint64_t>(_engine()) * span) >> 32;
  return static_cast<int>(min + static_cast<std::int64_t>(pick));
}

float Random::Value() {
  return static_cast<float>(_engine()) / static_cast<float>(0xFFFFFFFFu);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

// Draws from the enclosing cube until a point lands inside, so the number of raw draws varies.
glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

}  // namespace engine
