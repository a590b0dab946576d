/*
 * Drives a GameManager in a small world with one level and checks its state, the status events it
 * publishes and the progress it stores. The fixture builds the world on a temporary directory,
 * steps it frame by frame and can bring a new game into a wanted state. Requests arrive as button
 * events through the recorder, or as a level end through the LevelManager. A table covers the
 * transitions; the separate tests cover timing inside a frame, the order of saving and announcing,
 * and loading stored progress that is valid, damaged or out of range.
 */
#include "shell/game_manager.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/shell/plain_levels.h"
#include "platform/world.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace Vellmark;
using Managers::GameManager;
using Managers::LevelManager;
using Managers::OnOffSwitch;

// Records the status events of the game manager's bus and pushes button events into it.
class StatusRecorder : public ManagerFramework::Actor<GameManager> {
 public:
  std::vector<std::string> published;
  void Press(ManagerFramework::EventName button) { Push(button); }

 protected:
  void MB_Listen(bool status) override {
    // The flag goes to Listen unchanged for the same four names, so one loop serves both of its
    // values.
    for (const char* name : {"GameStatus_Init", "GameStatus_Start", "GameStatus_GameOver", "GameStatus_Restart"}) {
      const ManagerFramework::EventName event(name);
      if (auto* game = Manager()) game->Listen(status, event, ManagerFramework::Sub<&StatusRecorder::Record>(this));
    }
  }

 private:
  // Stores its own string, so the list stays readable after the event's arguments are gone.
  void Record(const ManagerFramework::Arguments& args) { published.emplace_back(args.EventName()); }
};

enum class State { Ready, Playing, Over };

// The started flag is tested first, so a game that is over must also count as started. The row
// FinishWhileReady relies on this: it expects Over without any play before it.
State StateOf(const GameManager& game) {
  if (!game.IsGameStarted()) return State::Ready;
  return game.IsGameOver() ? State::Over : State::Playing;
}

class GameManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { world.reset(); }

  void Start(OnOffSwitch showStartButton = OnOffSwitch::Off) {
    // The new world is built before the assignment destroys an old one, so a test that launches
    // twice on this directory resets `world` first.
    world = std::make_unique<engine::World>(engine::WorldOptions{.dataDir = dir, .assetDir = {}, .seed = 0});
    world->LoadScene({"Test", [&](engine::World& w) {
                        w.CreateObject("GameManager").AddComponent<GameManager>().showStartButton = showStartButton;
                        auto& levels = w.CreateObject("LevelManager").AddComponent<LevelManager>();
                        auto level = std::make_shared<qbtest::PlainLevel>();
                        // The name matters to the out-of-range test, where "Only" is the one
                        // stored level name that survives.
                        level->name = "Only";
                        level->prefab_Level = {"Only", [](engine::GameObject& root) { root.AddComponent<qbtest::PlainLevelActor>(); }};
                        levels.orderedLevels = {level};
                        recorder = &w.CreateObject("Recorder").AddComponent<StatusRecorder>();
                      }});
    Frames(1);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(1.0f / 60);
  }
  // Valid only after Start, since the instance is dereferenced unchecked.
  GameManager& Game() { return *GameManager::Instance(); }

  // Brings a fresh game into `state`.
  void Reach(State state) {
    if (state == State::Ready) return;
    if (state == State::Playing) {
      recorder->Press("BtnClick_Play");
      // The second frame lets the delayed "GameStatus_Start" arrive here, so it does not leak into
      // what the caller records next.
      Frames(2);
      return;
    }
    // Over is reached straight from Ready, without a play. Failing instead of completing keeps the
    // stored level unchanged.
    LevelManager::Instance()->Debug_LevelFailed();
    Frames(1);
  }

  // Declared first, so it is ready when `dir` copies its path and is destroyed after the world
  // that uses the directory.
  qbtest::TempDir temp{"qb_game_manager"};
  std::filesystem::path dir = temp.path();
  std::unique_ptr<engine::World> world;
  // Points into the current world, so it dangles after a reset until Start sets it again.
  StatusRecorder* recorder = nullptr;
};

struct TransitionCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold no spaces
  // or punctuation.
  const char* name;
  State from;
  const char* request;  // a button event, or "FinishLevel"
  OnOffSwitch showStartButton;
  State to;
  std::vector<std::string> published;
};

class GameManagerTransitionTest : public GameManagerTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(GameManagerTransitionTest, Transition) {
  const TransitionCase& c = GetParam();
  Start(c.showStartButton);
  Reach(c.from);
  // Without the right starting state the result would say nothing about the request, so the test
  // stops here.
  ASSERT_EQ(StateOf(Game()), c.from);
  // Drops the events of the launch and of Reach, leaving just those caused by the request.
  recorder->published.clear();
  // The string object makes this compare the text; two char pointers would compare addresses.
  if (std::string(c.request) == "FinishLevel") {
    LevelManager::Instance()->Debug_LevelComplete();
  } else {
    recorder->Press(ManagerFramework::EventName(c.request));
  }
  Frames(2);  // "GameStatus_Start" comes one frame after the start
  EXPECT_EQ(StateOf(Game()), c.to);
  EXPECT_EQ(recorder->published, c.published);
}

const std::vector<std::string> kRestart{"GameStatus_Restart", "GameStatus_Init"};
const std::vector<std::string> kRestartAndStart{"GameStatus_Restart", "GameStatus_Init", "GameStatus_Start"};

// In these rows Play works from Ready, ForceRestart from Playing, and Continue, Retry and the
// back-to-menu buttons from Over; elsewhere they publish nothing and keep the state. With
// showStartButton On, a restart by Continue, Retry or ForceRestart stops in Ready, while the
// back-to-menu buttons go on to Playing even then.
INSTANTIATE_TEST_SUITE_P(
    Table, GameManagerTransitionTest,
    ::testing::Values(
        TransitionCase{"PlayFromReady", State::Ready, "BtnClick_Play", OnOffSwitch::Off, State::Playing, {"GameStatus_Start"}},
        TransitionCase{"PlayWhilePlaying", State::Playing, "BtnClick_Play", OnOffSwitch::Off, State::Playing, {}},
        TransitionCase{"PlayWhileOver", State::Over, "BtnClick_Play", OnOffSwitch::Off, State::Over, {}},
        TransitionCase{"FinishWhilePlaying", State::Playing, "FinishLevel", OnOffSwitch::Off, State::Over, {"GameStatus_GameOver"}},
        TransitionCase{"FinishWhileReady", State::Ready, "FinishLevel", OnOffSwitch::Off, State::Over, {"GameStatus_GameOver"}},
        TransitionCase{"FinishWhileOver", State::Over, "FinishLevel", OnOffSwitch::Off, State::Over, {}},
        TransitionCase{"ContinueShowStartOn", State::Over, "BtnClick_Continue", OnOffSwitch::On, State::Ready, kRestart},
        TransitionCase{"ContinueShowStartOff", State::Over, "BtnClick_Continue", OnOffSwitch::Off, State::Playing, kRestartAndStart},
        TransitionCase{"RetryShowStartOn", State::Over, "BtnClick_Retry", OnOffSwitch::On, State::Ready, kRestart},
        TransitionCase{"RetryWhilePlaying", State::Playing, "BtnClick_Retry", OnOffSwitch::Off, State::Playing, {}},
        TransitionCase{"ContinueWhileReady", State::Ready, "BtnClick_Continue", OnOffSwitch::Off, State::Ready, {}},
        TransitionCase{"SuccessBackToMenu", State::Over, "BtnClick_SuccessBackToMenu", OnOffSwitch::On, State::Playing, kRestartAndStart},
        TransitionCase{"FailBackToMenu", State::Over, "BtnClick_FailBackToMenu", OnOffSwitch::On, State::Playing, kRestartAndStart},
        TransitionCase{"BackToMenuWhilePlaying", State::Playing, "BtnClick_FailBackToMenu", OnOffSwitch::Off, State::Playing, {}},
        TransitionCase{"ForceRestartWhilePlaying", State::Playing, "BtnClick_ForceRestart", OnOffSwitch::On, State::Ready, kRestart},
        TransitionCase{"ForceRestartWhilePlayingStartOff", State::Playing, "BtnClick_ForceRestart", OnOffSwitch::Off, State::Playing, kRestartAndStart},
        TransitionCase{"ForceRestartWhileReady", State::Ready, "BtnClick_ForceRestart", OnOffSwitch::Off, State::Ready, {}},
        TransitionCase{"ForceRestartWhileOver", State::Over, "BtnClick_ForceRestart", OnOffSwitch::Off, State::Over, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameManagerTest, SuccessAdvancesTheStoredLevelAfterTheGameOverIsAnnounced) {
  Start();
  Game().gameData()->UpdateLevel(4);
  // Starts at -1, so a callback that never ran cannot pass for a level of 4.
  int levelSeenByGameOver = -1;
  struct Probe : ManagerFramework::Actor<GameManager> {
    int* seen;
    void OnOver(const ManagerFramework::Arguments& args) {
      *seen = Manager()->gameData()->Level;
      EXPECT_TRUE(args.Get<bool>(0));
      EXPECT_EQ(args.Get<float>(1), 1.5f);
    }
  };
  Probe& probe = world->CreateObject("Probe").AddComponent<Probe>();
  probe.seen = &levelSeenByGameOver;
  // `seen` is set before this, because OnOver writes through it without a check.
  Game().Subscribe("GameStatus_GameOver", ManagerFramework::Sub<&Probe::OnOver>(&probe));
  recorder->Press("BtnClick_Play");
  Frames(2);
  // The level actor ends the level with a delay for the result menu.
  LevelManager::Instance()->levelActor->FinishLevel(true, 1.5f);
  // No frame runs after FinishLevel, so both the announcement and the step from 4 to 5 must happen
  // inside that call, with listeners still seeing 4.
  EXPECT_EQ(levelSeenByGameOver, 4);
  EXPECT_EQ(Game().gameData()->Level, 5);
  // Waits for the settings to go idle before the stored text is read.
  world->settings().WaitIdle();
  EXPECT_EQ(world->settings().GetString("__ENTITY(GameData)#default"), R"({"Level":5,"LastLevels":[]})");
}

TEST_F(GameManagerTest, TwoPlaysInOneFrameStartOnce) {
  Start();
  recorder->published.clear();
  recorder->Press("BtnClick_Play");
  // No frame lies between the presses, so the second one comes before the first start has been
  // announced.
  recorder->Press("BtnClick_Play");
  EXPECT_TRUE(recorder->published.empty()) << "announced one frame later";
  // More frames than one start needs, so a second announcement would have time to show up.
  Frames(3);
  EXPECT_EQ(recorder->published, std::vector<std::string>{"GameStatus_Start"});
}

TEST_F(GameManagerTest, GameOverBeforeTheStartAnnouncementStillAnnouncesIt) {
  Start();
  recorder->published.clear();
  recorder->Press("BtnClick_Play");
  LevelManager::Instance()->Debug_LevelFailed();
  Frames(2);
  // The game over is published at once and the pending start follows a frame later; that late
  // event must not turn the state back to Playing.
  EXPECT_EQ(recorder->published, (std::vector<std::string>{"GameStatus_GameOver", "GameStatus_Start"}));
  EXPECT_EQ(StateOf(Game()), State::Over);
  EXPECT_EQ(Game().gameData()->Level, 0) << "a failure keeps the level";
}

TEST_F(GameManagerTest, ProgressSurvivesALaunch) {
  Start();
  Reach(State::Playing);
  LevelManager::Instance()->Debug_LevelComplete();
  world.reset();  // its records go with it: the next launch loads its own
  Start();
  EXPECT_EQ(Game().gameData()->Level, 1);
  // The level is kept across launches, but the running game is not: the new world waits in Ready.
  EXPECT_EQ(StateOf(Game()), State::Ready);
}

TEST_F(GameManagerTest, UnreadableStoredProgressIsKeptAsideAndDefaultsUsed) {
  {
    // The inner scope destroys this world before Start opens the same directory.
    engine::World seed(engine::WorldOptions{.dataDir = dir, .assetDir = {}, .seed = 0});
    // The JSON is well formed, but Level holds text where a number belongs.
    seed.settings().SetString("__ENTITY(GameData)#default", R"({"Level":"three"})");
  }
  Start();
  EXPECT_EQ(Game().gameData()->Level, 0);
  EXPECT_EQ(world->settings().GetString("__ENTITY(GameData)#default.unreadable"), R"({"Level":"three"})");
  EXPECT_EQ(world->console().ErrorCount(), 1);
}

// Readable but out of range: one error, a sound value, and the original text kept aside.
TEST_F(GameManagerTest, OutOfRangeStoredProgressIsRepairedAndKeptAside) {
  struct Case {
    const char* stored;
    int level;
    std::vector<std::string> lastLevels;
  };
  // Level is out of range below and above in the first two rows, and falls back to 0. In the
  // third, 3 is kept and just the list is repaired: "Gone" names no level of the scene, so
  // ["Only","Gone","Gone"] becomes ["Only"].
  const Case cases[] = {
      {R"({"Level":-1,"LastLevels":[]})", 0, {}},
      {R"({"Level":2147483647})", 0, {}},
      {R"({"Level":3,"LastLevels":["Only","Gone","Gone"]})", 3, {"Only"}},
  };
  for (const Case& c : cases) {
    {
      engine::World seed(engine::WorldOptions{.dataDir = dir, .assetDir = {}, .seed = 0});
      seed.settings().SetString("__ENTITY(GameData)#default", c.stored);
    }
    Start();
    EXPECT_EQ(Game().gameData()->Level, c.level) << c.stored;
    // An absent list counts as empty here, as the second row stores none.
    EXPECT_EQ(Game().gameData()->LastLevels.value_or(std::vector<std::string>{}), c.lastLevels) << c.stored;
    EXPECT_EQ(world->settings().GetString("__ENTITY(GameData)#default.unreadable"), c.stored);
    EXPECT_EQ(world->console().ErrorCount(), 1) << c.stored;
    // Ends this launch before the next case opens the same directory and overwrites the record.
    world.reset();
  }
}

TEST_F(GameManagerTest, TheLevelCounterStopsAtItsBound) {
  {
    engine::World seed(engine::WorldOptions{.dataDir = dir, .assetDir = {}, .seed = 0});
    // Doubled braces are literal in fmt, so a bound of 50 would be stored as {"Level":50}.
    seed.settings().SetString("__ENTITY(GameData)#default",
                              fmt::format(R"({{"Level":{}}})", Entities::GameData::kMaxLevel));
  }
  Start();
  Reach(State::Playing);
  LevelManager::Instance()->Debug_LevelComplete();
  Frames(2);
  EXPECT_EQ(Game().gameData()->Level, Entities::GameData::kMaxLevel);
  // No error means the bound itself loads as a valid level, and that completing a level there is
  // not reported as a problem.
  EXPECT_EQ(world->console().ErrorCount(), 0);
}

}  // namespace
