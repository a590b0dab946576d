#pragma once
// Picture tests need a GL context. A developer's machine without one skips them; CI (where
// CI is set) must be able to draw, so there a missing context fails instead of passing quietly.

#include <cstdlib>

#include <gtest/gtest.h>

#define QB_SKIP_WITHOUT_GL(reason)                                            \
  do {                                                                        \
    if (std::getenv("CI") != nullptr) FAIL() << "CI cannot draw: " << reason; \
    GTEST_SKIP() << "no GL context can be made here: " << reason;             \
  } while (false)
