#pragma once
// Mipmap levels made on the CPU. A software driver makes them with a shader it first has to
// compile, which cost more than everything else before the first frame.

#include <cstddef>
#include <vector>

namespace engine {

/// One level of an 8-bit image with `channels` channels (1 or 4), rows tightly packed.
struct MipLevel {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;
};

/// The next level down: each pixel the mean of the up to 2×2 pixels above it. With four
/// channels the colour is weighted by alpha, so transparent neighbours do not darken edges.
MipLevel HalveLevel(const MipLevel& level, int channels);

}  // namespace engine
