/*
 * Drives a UiActor through a small hand-built scene and checks which panels are open, what the
 * header shows, and what reaches analytics and haptics. The fixture builds a new world for each
 * test, and the tests act on it with button clicks, pointer taps, direct OpenPanel and HidePanel
 * calls, or a level end. Scene time moves only when a test steps the world, so the number of
 * frames before a check is part of what that check proves. The recorders are shared between the
 * fixture and the managers, which lets a test read back what the managers sent. Two tables at the
 * end cover the result menu's delay and starting by tap.
 */
#include "shell/ui_actor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "platform/input.h"
#include "tests/shell/plain_levels.h"
#include "platform/services/analytics_client.h"
#include "platform/services/haptics_player.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/world.h"
#include "shell/analytics_manager.h"
#include "shell/game_data.h"
#include "shell/game_manager.h"
#include "shell/vibration_manager.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace Vellmark;
using Actors::MenuType;
using Managers::GameManager;
using Managers::LevelManager;

// Keeps every event as one line: "<status> <name>" or "design <event>".
class UiRecordingClient : public engine::AnalyticsClient {
 public:
  // In order of arrival, both kinds of event in one list, so a test can compare the order of a
  // progression event and a click.
  std::vector<std::string> events;
  void Initialize() override {}
  void ProgressionEvent(engine::ProgressionStatus status, std::string_view name) override {
    events.push_back(fmt::format("{} {}", engine::ProgressionStatusName(status), name));
  }
  void DesignEvent(std::string_view eventName) override { events.push_back(fmt::format("design {}", eventName)); }
};

// Opens the slots to the test.
class TestUiActor : public Actors::UiActor {
 public:
  engine::GameObject* Slot(MenuType type) const {
    switch (type) {
      case MenuType::Menu: return SelectedMenu.Get();
      case MenuType::SubMenu: return SelectedSubMenu.Get();
      case MenuType::Child: return SelectedChild.Get();
    }
    // Reached only by a value that matches no case, such as a cast integer.
    return nullptr;
  }
};

// Writes "-" when its object is switched off and "+" when switched on, so a panel that was
// hidden and shown again differs from one left alone.
class ActivationLog : public engine::Component {
 public:
  std::string log;

 protected:
  void OnEnable() override { log += '+'; }
  void OnDisable() override { log += '-'; }
};

// Ends the level from inside a frame's updates, the way a level's own actor does.
class LevelEnder : public engine::Component {
 public:
  // Arguments for one FinishLevel call; uiDelay is in seconds and holds back the result menu.
  struct Ending {
    bool isSuccess;
    float uiDelay;
  };
  // Set by a test between frames and used up by the next Update. A level must be running by then,
  // because Update goes through the level manager's current levelActor.
  std::optional<Ending> next;

 protected:
  void Update() override {
    if (!next) return;
    LevelManager::Instance()->levelActor->FinishLevel(next->isSuccess, next->uiDelay);
    // Cleared after the call so that one request ends one level; otherwise the following frames
    // would call FinishLevel again.
    next.reset();
  }
};

// Base of the plain tests and of both tables. Tests start after one stepped frame and rely on the
// home menu filling the Menu slot by then.
class UiActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = std::make_unique<engine::World>(engine::WorldOptions{.dataDir = dir, .assetDir = {}, .seed = 0});
    world->LoadScene({"Test", [this](engine::World& w) { Build(w); }});
    Frames(1);
  }
  // The world goes while the data folder and the recorders still exist. ui and ender point to
  // components inside it, so they must not be used after this.
  void TearDown() override { world.reset(); }

  void Build(engine::World& w) {
    w.CreateObject("GameManager").AddComponent<GameManager>();
    auto& levels = w.CreateObject("LevelManager").AddComponent<LevelManager>();
    auto level = std::make_shared<qbtest::PlainLevel>();
    level->name = "Only";
    level->prefab_Level = {"Only", [](engine::GameObject& root) { root.AddComponent<qbtest::PlainLevelActor>(); }};
    // Ordered levels start again from the first once the number passes the end, so this single
    // level serves all level numbers: 0 picks it, and so does 1 after a win.
    levels.orderedLevels = {level};
    // The recorder is handed over while the scene is being built, before the first frame, so the
    // events of the first level start are caught too.
    w.CreateObject("AnalyticsManager").AddComponent<Managers::AnalyticsManager>().client = analytics;
    w.CreateObject("VibrationManager").AddComponent<Managers::VibrationManager>().player = haptics;
    ender = &w.CreateObject("LevelEnder").AddComponent<LevelEnder>();

    engine::GameObject& canvas = w.CreateObject("Canvas");
    ui = &canvas.AddComponent<TestUiActor>();
    // Creates an object under the given parent. The nesting matters: a button under a menu
    // disappears with that menu while its own active flag stays on, which the tap table depends
    // on.
    auto panel = [&](const char* name, engine::GameObject& parent) -> engine::GameObject& {
      return w.CreateObject(name, &parent.transform());
    };
    engine::GameObject& header = panel("pnl_Header", canvas);
    ui->pnl_Header = header;
    ui->txt_Level = panel("txt_Level", header).AddComponent<engine::Label>();
    engine::GameObject& home = panel("menu_Home", canvas);
    ui->menu_Home = home;
    ui->btn_Play = panel("btn_Play", home).AddComponent<engine::Button>();
    ui->menu_InGame = panel("menu_InGame", canvas);
    engine::GameObject& success = panel("menu_Success", canvas);
    ui->menu_Success = success;
    ui->btn_Continue = panel("btn_Continue", success).AddComponent<engine::Button>();
    engine::GameObject& fail = panel("menu_Fail", canvas);
    ui->menu_Fail = fail;
    ui->btn_Retry = panel("btn_Retry", fail).AddComponent<engine::Button>();
    // Hangs on the canvas and not under menu_Success, so closing the success menu does not hide
    // it; the UI has to switch it by itself.
    ui->obj_LevelCompleted = panel("obj_LevelCompleted", canvas);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(1.0f / 60);
  }
  // Press and release get a frame each, so the input is stepped once with the pointer down and
  // once with it up.
  void Tap() {
    world->input().FeedPointer(true, {270, 480});
    Frames(1);
    world->input().FeedPointer(false, {270, 480});
    Frames(1);
  }
  // Starts play with the play button and waits for the in-game menu.
  void Play() {
    // The click starts the game at once, but the in-game menu opens only when the start is
    // announced in a later frame, hence the steps before the check.
    ui->btn_Play->Click();
    Frames(2);
    ASSERT_EQ(ui->OpenMenu(), ui->menu_InGame.Get());
  }
  GameManager& Game() { return *GameManager::Instance(); }
  // Makes a panel at the scene root that no UiActor field knows, so OpenPanel has only the object
  // it is handed to work with.
  engine::GameObject& NewPanel(const char* name) { return world->CreateObject(name); }

  qbtest::TempDir temp{"qb_ui_actor"};
  // Must stay below temp: members are initialised in the order they are declared, and this one
  // reads temp's path.
  fs::path dir = temp.path();
  std::shared_ptr<UiRecordingClient> analytics = std::make_shared<UiRecordingClient>();
  std::shared_ptr<engine::RecordingHapticsPlayer> haptics = std::make_shared<engine::RecordingHapticsPlayer>();
  std::unique_ptr<engine::World> world;
  TestUiActor* ui = nullptr;
  LevelEnder* ender = nullptr;
};

TEST_F(UiActorTest, OpeningAMenuClosesAllThreeSlots) {
  engine::GameObject& home = *ui->menu_Home.Get();
  ASSERT_EQ(ui->Slot(MenuType::Menu), &home);
  engine::GameObject& sub = NewPanel("pnl_Sub");
  engine::GameObject& child = NewPanel("pnl_Child");
  ui->OpenPanel(sub, MenuType::SubMenu);
  ui->OpenPanel(child, MenuType::Child);

  engine::GameObject& fail = *ui->menu_Fail.Get();
  ui->OpenPanel(fail, MenuType::Menu);

  EXPECT_FALSE(home.ActiveSelf());
  EXPECT_FALSE(sub.ActiveSelf());
  EXPECT_FALSE(child.ActiveSelf());
  EXPECT_TRUE(fail.ActiveSelf());
  // The slots are checked apart from the active flags, since a panel could be switched off while
  // its slot still pointed to it.
  EXPECT_EQ(ui->Slot(MenuType::Menu), &fail);
  EXPECT_EQ(ui->Slot(MenuType::SubMenu), nullptr);
  EXPECT_EQ(ui->Slot(MenuType::Child), nullptr);
}

// A panel closes what sits in its own slot and below it: a child replaces only the child, a
// sub-menu takes the old sub-menu and the child with it, and the menu stays in both cases.
TEST_F(UiActorTest, AChildOrSubMenuLeavesTheMenuOpen) {
  engine::GameObject& home = *ui->menu_Home.Get();
  engine::GameObject& sub = NewPanel("pnl_Sub");
  engine::GameObject& child = NewPanel("pnl_Child");
  engine::GameObject& otherChild = NewPanel("pnl_OtherChild");
  ui->OpenPanel(sub, MenuType::SubMenu);
  ui->OpenPanel(child, MenuType::Child);
  EXPECT_TRUE(home.ActiveSelf() && sub.ActiveSelf() && child.ActiveSelf());
  EXPECT_EQ(ui->Slot(MenuType::Menu), &home);
  EXPECT_EQ(ui->Slot(MenuType::SubMenu), &sub);
  EXPECT_EQ(ui->Slot(MenuType::Child), &child);

  // One panel per slot: the next child replaces the first and leaves the others.
  ui->OpenPanel(otherChild, MenuType::Child);
  EXPECT_FALSE(child.ActiveSelf());
  EXPECT_TRUE(home.ActiveSelf() && sub.ActiveSelf() && otherChild.ActiveSelf());
  EXPECT_EQ(ui->Slot(MenuType::Menu), &home);
  EXPECT_EQ(ui->Slot(MenuType::SubMenu), &sub);
  EXPECT_EQ(ui->Slot(MenuType::Child), &otherChild);

  // Every open closes the child first, a sub-menu too.
  engine::GameObject& otherSub = NewPanel("pnl_OtherSub");
  ui->OpenPanel(otherSub, MenuType::SubMenu);
  EXPECT_FALSE(sub.ActiveSelf());
  EXPECT_FALSE(otherChild.ActiveSelf());
  EXPECT_TRUE(home.ActiveSelf());
  EXPECT_EQ(ui->Slot(MenuType::Menu), &home);
  EXPECT_EQ(ui->Slot(MenuType::SubMenu), &otherSub);
  EXPECT_EQ(ui->Slot(MenuType::Child), nullptr);
}

TEST_F(UiActorTest, OpeningTheOpenMenuHidesAndShowsItAgain) {
  engine::GameObject& home = *ui->menu_Home.Get();
  auto& activations = home.AddComponent<ActivationLog>();
  // Adding the component to an object that is already on may have logged a "+", so the log is
  // emptied to hold only what OpenPanel causes.
  activations.log.clear();
  ui->OpenPanel(home, MenuType::Menu);
  EXPECT_EQ(activations.log, "-+");
  EXPECT_TRUE(home.ActiveSelf());
  EXPECT_EQ(ui->Slot(MenuType::Menu), &home);
}

TEST_F(UiActorTest, HidingAnEmptySlotReturnsFalseAndChangesNothing) {
  engine::GameObject& home = *ui->menu_Home.Get();
  EXPECT_FALSE(ui->HidePanel(MenuType::SubMenu));
  EXPECT_FALSE(ui->HidePanel(MenuType::Child));
  // A value outside the slots that Slot knows must also give false and leave the open home menu
  // alone.
  EXPECT_FALSE(ui->HidePanel(static_cast<MenuType>(3)));
  EXPECT_TRUE(home.ActiveSelf());
  EXPECT_EQ(ui->Slot(MenuType::Menu), &home);

  // A filled slot gives true once: the hide switches the panel off and empties the slot, so the
  // same call two checks later finds nothing and gives false.
  EXPECT_TRUE(ui->HidePanel(MenuType::Menu));
  EXPECT_FALSE(home.ActiveSelf());
  EXPECT_EQ(ui->Slot(MenuType::Menu), nullptr);
  EXPECT_FALSE(ui->HidePanel(MenuType::Menu));
}

TEST_F(UiActorTest, HeaderCountsFromOneAndComesBackAfterTheResult) {
  engine::GameObject& header = *ui->pnl_Header.Get();
  EXPECT_EQ(Game().gameData()->Level, 0);
  EXPECT_EQ(ui->txt_Level->text, "LEVEL 1");
  EXPECT_TRUE(header.ActiveSelf());
  EXPECT_EQ(ui->OpenMenu(), ui->menu_Home.Get());

  Play();
  LevelManager::Instance()->Debug_LevelComplete();
  Frames(1);
  EXPECT_FALSE(header.ActiveSelf()) << "the result menu hides the header";
  EXPECT_TRUE(ui->obj_LevelCompleted->ActiveSelf());

  ui->btn_Continue->Click();
  // Checked without stepping a frame: the click itself brings back the header, hides the completed
  // object and moves the text from level number 1 to 2.
  EXPECT_TRUE(header.ActiveSelf());
  EXPECT_FALSE(ui->obj_LevelCompleted->ActiveSelf());
  EXPECT_EQ(ui->txt_Level->text, "LEVEL 2");
  EXPECT_EQ(ui->OpenMenu(), ui->menu_Home.Get()) << "home until the start is announced";
  Frames(1);
  EXPECT_EQ(ui->OpenMenu(), ui->menu_InGame.Get());
}

TEST_F(UiActorTest, ButtonsPushTheirEventBeforeReportingAndVibrating) {
  ui->btn_Play->Click();
  // Also checked before any frame, which shows that the click starts the game directly.
  EXPECT_TRUE(Game().IsGameStarted());
  LevelManager::Instance()->Debug_LevelFailed();
  Frames(2);
  ASSERT_EQ(ui->OpenMenu(), ui->menu_Fail.Get());
  ui->btn_Retry->Click();

  // The push starts the level, so its start event comes before the click's.
  EXPECT_EQ(analytics->events, (std::vector<std::string>{"start Level 01", "design Button:Clicked:BtnClick_Play",
                                                         "fail Level 01", "start Level 01",
                                                         "design Button:Clicked:BtnClick_Retry"}));
  // Two clicks give exactly two light impacts, so the lost level in between adds no vibration of
  // its own.
  EXPECT_EQ(haptics->Played(),
            (std::vector<engine::HapticPreset>{engine::HapticPreset::LightImpact, engine::HapticPreset::LightImpact}));
}

struct ResultCase {
  // Becomes part of the gtest test name, so it must be unique in its table and hold only letters,
  // digits or underscores.
  const char* name;
  bool isSuccess;
  float uiDelay;
  int minFrames, maxFrames;  // frames after the ending one until the result shows
};

// gtest finds this by argument lookup and prints the row's name in its messages; without it the
// struct would be shown as raw bytes.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class UiActorResultTest : public UiActorTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(UiActorResultTest, ResultMenuWaitsForTheDelayAndAtLeastOneFrame) {
  const ResultCase& c = GetParam();
  Play();
  // Play has to come first, as the ending goes to the running level's actor.
  ender->next = LevelEnder::Ending{c.isSuccess, c.uiDelay};
  Frames(1);
  ASSERT_TRUE(Game().IsGameOver());
  EXPECT_EQ(ui->OpenMenu(), ui->menu_InGame.Get()) << "never in the frame the level ended";
  EXPECT_TRUE(ui->pnl_Header->ActiveSelf());

  engine::GameObject* result = c.isSuccess ? ui->menu_Success.Get() : ui->menu_Fail.Get();
  int frames = 0;
  // The cap of 120 frames, two seconds of scene time, keeps a menu that never opens from looping
  // for ever; the count then exceeds maxFrames and the test fails. With no delay the loop runs
  // once, so frames is 1 and meets both limits.
  while (ui->OpenMenu() != result && frames < 120) {
    Frames(1);
    ++frames;
  }
  EXPECT_GE(frames, c.minFrames);
  EXPECT_LE(frames, c.maxFrames);
  EXPECT_FALSE(ui->pnl_Header->ActiveSelf());
  EXPECT_EQ(ui->obj_LevelCompleted->ActiveSelf(), c.isSuccess);
}

INSTANTIATE_TEST_SUITE_P(Table, UiActorResultTest,
                         ::testing::Values(ResultCase{"SuccessNoDelay", true, 0.0f, 1, 1},
                                           ResultCase{"FailNoDelay", false, 0.0f, 1, 1},
                                           // 0.25 s is 15 frames of 1/60 s; rounding may add one.
                                           ResultCase{"SuccessQuarterSecond", true, 0.25f, 15, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// One row sets up the two ways the play button can be out of sight and says whether a tap then
// starts the game.
struct TapCase {
  const char* name;
  bool playButtonOff;  // btn_Play's own object switched off
  bool homeClosed;     // btn_Play's parent menu closed, its own flag left on
  bool starts;
};

void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class UiActorTapTest : public UiActorTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(UiActorTapTest, TapStartsOnlyWhenThePlayButtonItselfIsOff) {
  const TapCase& c = GetParam();
  if (c.playButtonOff) ui->btn_Play->gameObject().SetActive(false);
  // Hides btn_Play through its parent only. Its own flag stays on, so the tap must not count as a
  // start.
  if (c.homeClosed) ui->HidePanel(MenuType::Menu);
  Tap();
  EXPECT_EQ(Game().IsGameStarted(), c.starts);
  // Searches the whole list because a start event is recorded ahead of the click's.
  bool reported = std::find(analytics->events.begin(), analytics->events.end(),
                            "design Button:Clicked:BtnClick_Play") != analytics->events.end();
  EXPECT_EQ(reported, c.starts) << "a tap start is a play click";
  EXPECT_EQ(haptics->Played().size(), c.starts ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, UiActorTapTest,
                         ::testing::Values(TapCase{"PlayButtonVisible", false, false, false},
                                           TapCase{"PlayButtonSwitchedOff", true, false, true},
                                           TapCase{"OnlyItsMenuClosed", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The button stays switched off after the start, so only the running game can stop the second tap
// from counting as another play click.
TEST_F(UiActorTest, TapWhilePlayingDoesNotClickPlayAgain) {
  ui->btn_Play->gameObject().SetActive(false);
  Tap();
  ASSERT_TRUE(Game().IsGameStarted());
  Tap();
  EXPECT_EQ(std::count(analytics->events.begin(), analytics->events.end(), "design Button:Clicked:BtnClick_Play"), 1);
}

}  // namespace
