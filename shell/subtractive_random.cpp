/*
 * Turns a seed into a table of 55 values and draws numbers by subtracting one entry from another.
 * Each draw moves two cursors and overwrites an entry, so a result depends on the seed and on how
 * many draws came before it.
 */
#include "shell/subtractive_random.h"

#include <cstdlib>
#include <limits>

namespace Vellmark::Managers {

namespace {
// The generator is defined on wrapping 32-bit arithmetic; signed overflow would be undefined.
std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
}  // namespace

SubtractiveRandom::SubtractiveRandom(std::int32_t seed) {
  // The absolute value of the minimum does not fit in 32 bits. Seeds 5 and -5 give the same
  // sequence.
  std::int32_t absSeed = seed == std::numeric_limits<std::int32_t>::min() ? kM : std::abs(seed);
  std::int32_t mj = 161803398 - absSeed;
  _state[55] = mj;
  std::int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so the steps 21, 42, 8 and so on fill slots 1 to 54 once each.
    int ii = (21 * i) % 55;
    _state[ii] = mk;
    mk = WrapSub(mj, mk);
    if (mk < 0) mk += kM;
    mj = _state[ii];
  }
  for (int pass = 0; pass < 4; ++pass) {
    for (int i = 1; i < 56; ++i) {
      _state[i] = WrapSub(_state[i], _state[1 + (i + 30) % 55]);
      if (_state[i] < 0) _state[i] += kM;
    }
  }
}

std::int32_t SubtractiveRandom::NextRaw() {
  if (++_inext >= 56) _inext = 1;
  if (++_inextp >= 56) _inextp = 1;
  std::int32_t r = WrapSub(_state[_inext], _state[_inextp]);
  if (r == kM) r = kM - 1;
  if (r < 0) r += kM;
  _state[_inext] = r;
  return r;
}

std::int32_t SubtractiveRandom::Next(std::int32_t n) {
  // The largest raw value is kM - 1, which keeps the sample below 1.
  double sample = NextRaw() * (1.0 / kM);
  return static_cast<std::int32_t>(sample * n);
}

}  // namespace Vellmark::Managers
