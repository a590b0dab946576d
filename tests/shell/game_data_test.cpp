/*
 * Checks that UpdateLastLevelName appends a name and drops the oldest once the list is full.
 */
#include "shell/game_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Vellmark;

TEST(GameDataTest, UpdateLastLevelNameKeepsAtMostMaxCount) {
  struct Case {
    int maxCount;
    std::vector<std::string> before;
    std::vector<std::string> after;
  };
  // With a maximum of 2, A and B plus C give B and C; maxima 0 and -1 give an empty list.
  for (const Case& c : {Case{2, {"A", "B"}, {"B", "C"}}, Case{2, {"A"}, {"A", "C"}}, Case{0, {}, {}}, Case{-1, {}, {}}}) {
    Entities::GameData data;
    data.LastLevels = c.before;
    data.UpdateLastLevelName(c.maxCount, "C");
    EXPECT_EQ(*data.LastLevels, c.after) << "max " << c.maxCount;
  }
}

}  // namespace
