#include "shell/level_manager.h"

#include <gtest/gtest.h>

#include "platform/render/render_settings.h"
#include "platform/world.h"
#include "shell/game_data.h"
#include "shell/game_manager.h"
#include "tests/shell/plain_levels.h"
#include "tests/support/temp_dir.h"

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

// The level memory on a real status flow: the game manager, the plain level manager and
// four ordered levels, two with fog, over a data folder of their own.
class Buttons : public Vellmark::ManagerFramework::Actor<GameManager> {
 public:
  void Press(Vellmark::ManagerFramework::EventName button) { Push(button); }
};

class LevelMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<engine::World>(engine::WorldOptions{.dataDir = dir.path(), .assetDir = {}, .seed = 0});
    world->LoadScene({"Levels", [this](engine::World& w) {
                        w.CreateObject("GameManager").AddComponent<GameManager>();
                        auto& levels = w.CreateObject("LevelManager").AddComponent<LevelManager>();
                        levels.orderedLevels = Levels({"A", "B", "C", "D"});
                        for (std::size_t i = 0; i < levels.orderedLevels.size(); ++i) {
                          Level& level = *levels.orderedLevels[i];
                          level.prefab_Level = {level.name, [](engine::GameObject& root) {
                                                  root.AddComponent<qbtest::PlainLevelActor>();
                                                }};
                          level.useFog = i % 2 == 0;
                          level.fogSettings.fogMode = engine::FogMode::Exponential;
                          level.fogSettings.fogDensity = 0.1f * static_cast<float>(i + 1);
                        }
                        buttons = &w.CreateObject("Buttons").AddComponent<Buttons>();
                      }});
    Frames(1);
    buttons->Press("BtnClick_Play");
    Frames(1);
  }
  void TearDown() override { world.reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(1.0f / 60);
  }
  void End(bool won) {
    if (won) LevelManager::Instance()->Debug_LevelComplete();
    else LevelManager::Instance()->Debug_LevelFailed();
    Frames(1);
  }
  void Next() {
    buttons->Press("BtnClick_Continue");
    Frames(1);
  }
  std::vector<std::string> Memory() const {
    return GameManager::Instance()->gameData()->LastLevels.value_or(std::vector<std::string>{});
  }
  std::string Current() const { return LevelManager::Instance()->levelData->name; }

  qbtest::TempDir dir{"qb_level_memory"};
  std::unique_ptr<engine::World> world;
  Buttons* buttons = nullptr;
};

// A won level joins the memory, a lost one does not; the memory keeps the newest of the
// list's size minus two (here 2) and survives a relaunch.
TEST_F(LevelMemoryTest, RemembersWonLevelsUpToItsCap) {
  End(false);
  EXPECT_TRUE(Memory().empty());
  Next();
  ASSERT_EQ(Current(), "A") << "a lost level is played again";
  const std::vector<std::vector<std::string>> expected = {{"A"}, {"A", "B"}, {"B", "C"}};
  for (const auto& memory : expected) {
    End(true);
    EXPECT_EQ(Memory(), memory);
    Next();
  }
  EXPECT_EQ(Current(), "D");
  world->Shutdown();
  world.reset();
  SetUp();
  EXPECT_EQ(Memory(), (std::vector<std::string>{"B", "C"}));
}

// A level is recorded once, and only for an end the status flow accepted: a second win,
// or a win after a loss, arrives while the game is over and changes nothing.
TEST_F(LevelMemoryTest, AnEndIgnoredByTheStatusFlowIsNotRecorded) {
  End(true);
  End(true);
  EXPECT_EQ(Memory(), std::vector<std::string>{"A"});
  Next();
  End(false);
  End(true);
  EXPECT_EQ(Memory(), std::vector<std::string>{"A"});
  EXPECT_EQ(GameManager::Instance()->gameData()->Level, 1) << "the win after the loss did not count either";
}

// Each level brings its fog or switches it off, and the last level's content goes.
TEST_F(LevelMemoryTest, ALevelSetsItsFogAndReplacesTheLastContent) {
  for (const char* name : {"A", "B", "C"}) {
    ASSERT_EQ(Current(), name);
    const Level& level = *LevelManager::Instance()->levelData;
    EXPECT_EQ(world->renderSettings().fog, level.useFog) << name;
    if (level.useFog) {
      EXPECT_FLOAT_EQ(world->renderSettings().fogDensity, level.fogSettings.fogDensity) << name;
    }
    EXPECT_EQ(world->FindObjectsOfType<qbtest::PlainLevelActor>().size(), 1u) << name;
    engine::Ref<Vellmark::Actors::LevelActor> played = LevelManager::Instance()->levelActor;
    End(true);
    Next();
    EXPECT_FALSE(played) << name << "'s content is gone";
  }
}

}  // namespace
