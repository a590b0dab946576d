#pragma once
// Knuth's subtractive generator, in the exact form whose draws the level order relies
// on: the same seed gives the same random level on every platform and every run.

#include <array>
#include <cstdint>

namespace Vellmark::Managers {

class SubtractiveRandom {
 public:
  explicit SubtractiveRandom(std::int32_t seed);
  /// The next raw value in [0, 2147483647).
  std::int32_t NextRaw();
  /// An integer in [0, n).
  std::int32_t Next(std::int32_t n);

 private:
  static constexpr std::int32_t kM = 2147483647;
  std::array<std::int32_t, 56> _state{};
  int _inext = 0;
  int _inextp = 21;
};

}  // namespace Vellmark::Managers
