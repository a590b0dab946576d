#include "shell/subtractive_random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using Vellmark::Managers::SubtractiveRandom;

TEST(SubtractiveRandomTest, DrawsReproduce) {
  // Known draws of this generator: seed 0 picks 2 of 4, seed 10 picks 1 of 2.
  EXPECT_EQ(SubtractiveRandom(0).Next(4), 2);
  EXPECT_EQ(SubtractiveRandom(10).Next(2), 1);
  SubtractiveRandom a(12345), b(12345);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.NextRaw(), b.NextRaw());
  // The most negative seed counts as the largest.
  EXPECT_EQ(SubtractiveRandom(std::numeric_limits<std::int32_t>::min()).NextRaw(),
            SubtractiveRandom(std::numeric_limits<std::int32_t>::max()).NextRaw());
}

}  // namespace
