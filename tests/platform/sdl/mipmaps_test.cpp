#include "platform/sdl/mipmaps.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Mipmaps, GreyLevelsAverageEachBlockAndOneWideEdgesRepeat) {
  // Sizes round down as GL's levels do: 3 × 2 becomes 1 × 1 from its first 2 × 2 block.
  const MipLevel level{3, 2, {0, 100, 40, 200, 60, 40}};
  const MipLevel half = HalveLevel(level, 1);
  EXPECT_EQ(half.width, 1);
  EXPECT_EQ(half.height, 1);
  EXPECT_EQ(half.pixels, (std::vector<unsigned char>{90}));

  // One pixel wide: the missing neighbour is the pixel itself.
  const MipLevel row{1, 4, {10, 20, 30, 40}};
  EXPECT_EQ(HalveLevel(row, 1).pixels, (std::vector<unsigned char>{15, 35}));
}

TEST(Mipmaps, ColourIsWeightedByAlphaSoClearNeighboursDoNotDarkenAnEdge) {
  // One opaque red pixel among three fully clear black ones.
  const MipLevel level{2, 2, {255, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  const MipLevel half = HalveLevel(level, 4);
  EXPECT_EQ(half.pixels, (std::vector<unsigned char>{255, 0, 0, 64}));

  const MipLevel clear{2, 2, std::vector<unsigned char>(16, 0)};
  EXPECT_EQ(HalveLevel(clear, 4).pixels, (std::vector<unsigned char>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace engine
