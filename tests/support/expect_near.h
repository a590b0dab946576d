#pragma once
// Near-equality for GLM vectors, one channel at a time, so a failure names the channel.

#include <glm/glm.hpp>
#include <gtest/gtest.h>

namespace qbtest {

inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace qbtest
