#include "shell/level_manager.h"

#include <gtest/gtest.h>

#include "tests/shell/plain_levels.h"

namespace {

using namespace Vellmark::Managers;

LevelList Levels(std::initializer_list<const char*> names) {
  LevelList list;
  for (const char* name : names) {
    auto level = std::make_shared<qbtest::PlainLevel>();
    level->name = name;
    list.push_back(level);
  }
  return list;
}

// Selection needs no scene: the lists and the generator are all it reads.
class Selector : public LevelManager {};

struct SelectionCase {
  int tutorial, ordered, random;
  int index;
  std::optional<std::vector<std::string>> memory;
  const char* expected;
};

TEST(LevelSelectionTest, PicksByListsAndNumber) {
  const SelectionCase cases[] = {
      {2, 3, 0, 0, std::nullopt, "T0"},  {2, 3, 0, 1, std::nullopt, "T1"}, {2, 3, 0, 2, std::nullopt, "O0"},
      {2, 3, 0, 4, std::nullopt, "O2"},  {2, 3, 0, 5, std::nullopt, "O0"}, {2, 3, 0, 7, std::nullopt, "O2"},
      {0, 0, 4, 0, std::nullopt, "C"},   // seed 0 draws 2 of 4
      {0, 0, 4, 10, std::vector<std::string>{"A", "B"}, "D"},  // seed 10 draws 1 of 2 from [C, D]
      {1, 1, 4, 1, std::nullopt, "O0"},  // ordered before random
  };
  for (const SelectionCase& c : cases) {
    Selector selector;
    selector.tutorialLevels = Levels({"T0", "T1"});
    selector.tutorialLevels.resize(static_cast<std::size_t>(c.tutorial));
    selector.orderedLevels = Levels({"O0", "O1", "O2"});
    selector.orderedLevels.resize(static_cast<std::size_t>(c.ordered));
    selector.randomLevels = Levels({"A", "B", "C", "D"});
    selector.randomLevels.resize(static_cast<std::size_t>(c.random));
    auto level = selector.LoadLevelData(c.index, c.memory);
    ASSERT_NE(level, nullptr) << "index " << c.index;
    EXPECT_EQ(level->name, c.expected) << "T" << c.tutorial << " O" << c.ordered << " R" << c.random << " index " << c.index;
    EXPECT_EQ(selector.levelIndex, c.index);
    // Same number, same memory: same level.
    EXPECT_EQ(selector.LoadLevelData(c.index, c.memory)->name, c.expected);
  }
}

TEST(LevelSelectionTest, NoLevelForTheNumberIsNull) {
  Selector selector;
  EXPECT_EQ(selector.LoadLevelData(0, std::nullopt), nullptr);
  selector.tutorialLevels = Levels({"T0"});
  EXPECT_EQ(selector.LoadLevelData(1, std::nullopt), nullptr);
}

TEST(LevelSelectionTest, FilterKeepsOrderAndAbsentMemoryKeepsAll) {
  LevelList list = Levels({"A", "B", "C", "D"});
  EXPECT_EQ(LevelManager::FilterRandomizedLevelList(list, std::nullopt).size(), 4u);
  LevelList kept = LevelManager::FilterRandomizedLevelList(list, std::vector<std::string>{"C", "A"});
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0]->name, "B");
  EXPECT_EQ(kept[1]->name, "D");
}

}  // namespace
