/*
 * Box-filters one image level into the next smaller one with plain CPU arithmetic. It keeps no
 * state, so a chain is built by passing each result back in. A 1×1 level yields 1×1 again, so the
 * caller has to decide when to stop.
 */
#include "platform/sdl/mipmaps.h"

#include <algorithm>

namespace engine {

MipLevel HalveLevel(const MipLevel& level, int channels) {
  MipLevel out;
  out.width = std::max(1, level.width / 2);
  out.height = std::max(1, level.height / 2);
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * static_cast<std::size_t>(channels));
  // Clamping matters once a side is down to 1: halving 4×1 reads row 0 twice instead of running
  // past the buffer. With an odd width such as 5 the output is 2 wide and column 4 is never read.
  const auto at = [&](int x, int y) {
    x = std::min(x, level.width - 1);
    y = std::min(y, level.height - 1);
    return &level.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(level.width) + static_cast<std::size_t>(x)) *
                         static_cast<std::size_t>(channels)];
  };
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const unsigned char* source[4] = {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1), at(2 * x + 1, 2 * y + 1)};
      unsigned char* target =
          &out.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)) *
                      static_cast<std::size_t>(channels)];
      if (channels != 4) {
        for (int c = 0; c < channels; ++c) {
          const int sum = source[0][c] + source[1][c] + source[2][c] + source[3][c];
          target[c] = static_cast<unsigned char>((sum + 2) / 4);
        }
        continue;
      }
      const int alpha = source[0][3] + source[1][3] + source[2][3] + source[3][3];
      for (int c = 0; c < 3; ++c) {
        int weighted = 0, plain = 0;
        for (const unsigned char* s : source) {
          weighted += s[c] * s[3];
          plain += s[c];
        }
        // One opaque pixel of 200 beside three transparent zeros gives (51000 + 127) / 255 = 200,
        // where a plain mean would give 50. The plain mean serves only when all four are
        // transparent, as alpha would then divide by zero.
        target[c] = static_cast<unsigned char>(alpha > 0 ? (weighted + alpha / 2) / alpha : (plain + 2) / 4);
      }
      target[3] = static_cast<unsigned char>((alpha + 2) / 4);
    }
  }
  return out;
}

}  // namespace engine
