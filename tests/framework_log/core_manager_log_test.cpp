#include <gtest/gtest.h>
TEST(CoreManagerLog, Placeholder) {}
