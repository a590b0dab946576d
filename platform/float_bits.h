#pragma once
// A float's bits, for tests and keys that must tell -0 from +0 and take a NaN as it is.
// Through memcpy: the browser build's standard library has no std::bit_cast.

#include <cstdint>
#include <cstring>

namespace engine {

inline std::uint32_t FloatBits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace engine
