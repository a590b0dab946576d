// The input-script steps the README shows, taken from its table and played on the shipped
// scene: each must do what its row says.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/component_registry.h"
#include "app/game_session.h"
#include "app/input_script.h"
#include "game/economy/data_manager.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "game/presentation/joystick.h"
#include "game/presentation/joystick_combo_controller.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "shell/game_data.h"
#include "shell/game_manager.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Script time is worked out as i * kDt in Play rather than summed frame by frame, so rounding
// errors do not pile up.
constexpr double kDt = 1.0 / 60;

// The README's script table: the example of each step kind, by kind.
std::map<std::string, nlohmann::json> ReadmeSteps() {
  // The README lies one level above the asset directory. If it cannot be opened, the loop reads no
  // line and the map stays empty, which SetUp then reports.
  std::ifstream in(fs::path(QB_ASSET_DIR) / ".." / "README.md");
  std::map<std::string, nlohmann::json> steps;
  // Matches a row whose first cell is a JSON object in backticks: from "| `{"at": 1, "tap": [5,
  // 6]}` | text" the group takes the object with its braces.
  const std::regex row(R"(^\| `(\{.*\})` \|)");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, row)) continue;
    // With exceptions off, malformed JSON gives a discarded value, which is no object, so the row
    // is skipped and its kind turns up missing in SetUp.
    nlohmann::json step = nlohmann::json::parse(m[1].str(), nullptr, false);
    if (!step.is_object()) continue;
    // A step is filed under its key other than "at", so {"at": 1, "tap": [5, 6]} goes under "tap".
    // A later row of the same kind replaces the earlier one.
    for (const auto& [key, value] : step.items()) {
      if (key != "at") steps[key] = step;
    }
  }
  return steps;
}

class ReadmeExamples : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the bodies may call steps.at()
  // for these six kinds without a check.
  void SetUp() override {
    steps = ReadmeSteps();
    for (const char* kind : {"click", "tap", "swipe", "drag", "circle", "key"}) {
      ASSERT_TRUE(steps.count(kind)) << "the README shows no \"" << kind << "\" step";
    }
  }
  void TearDown() override { world.reset(); }

  // Builds a new world on the same data directory, so a second launch within one test finds what
  // the first one stored. The fixed seed keeps runs repeatable.
  void Launch(float money = 0) {
    auto scene = app::LoadCheckedScene(database, app::kMainScene, errors);
    ASSERT_TRUE(scene);
    world = std::make_unique<engine::World>(
        engine::WorldOptions{.dataDir = data.path(), .assetDir = engine::DefaultAssetDir(), .seed = 3});
    // Stored before the scene loads, so that whatever reads the balance from then on finds it.
    // With 0 the store is left untouched.
    if (money > 0) world->settings().SetString("__ENTITY(MoneyData)#default", nlohmann::json{{"Money", money}}.dump());
    world->LoadScene(*scene);
  }
  // Plays `script` (a list of steps) for `seconds`, calling `eachFrame` after every frame.
  void Play(const nlohmann::json& script, double seconds, const std::function<void()>& eachFrame = {}) {
    app::ParsedScript parsed = app::ParseInputScript(script.dump(), "example");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    app::InputScriptPlayer player(parsed.steps);
    // Time starts at 0 in each call, so the "at" of a second script counts from its own start, not
    // from the launch.
    for (int i = 0; i * kDt < seconds; ++i) {
      // The script is fed before the step, so the frame that follows already sees its input.
      std::optional<std::string> problem = player.Feed(*world, i * kDt, kDt);
      ASSERT_FALSE(problem) << *problem;
      world->Step(static_cast<float>(kDt));
      if (eachFrame) eachFrame();
    }
  }
  // The README's step of `kind`, played after `before`, at its own time.
  nlohmann::json With(const char* kind, nlohmann::json before = nlohmann::json::array()) {
    before.push_back(steps.at(kind));
    return before;
  }
  // Leaves the home menu early, for steps that only mean something once play has started.
  static nlohmann::json PlayAt(double at) { return {{"at", at}, {"click", "btn_Play"}}; }
  double StepTime(const char* kind) const { return steps.at(kind)["at"].get<double>(); }

  Vellmark::Managers::GameManager& Game() { return *Vellmark::Managers::GameManager::Instance(); }
  Game::LaserManager& Lasers() { return *Game::LaserManager::Instance(); }

  std::map<std::string, nlohmann::json> steps;
  qbtest::TempDir data{"qb_readme"};
  engine::AssetDatabase database{engine::DefaultAssetDir(), app::GameTypes()};
  engine::SceneErrors errors;
  // Declared last so that it is destroyed first, while the data directory and the asset database
  // still exist.
  std::unique_ptr<engine::World> world;
};

TEST_F(ReadmeExamples, ClickPressesAButtonOrAWorldObject) {
  Launch(1000);
  // The extra half second gives the press, its release and the reaction to them frames to run in.
  Play(With("click"), StepTime("click") + 0.5);
  EXPECT_TRUE(Game().IsGameStarted()) << steps.at("click");
  // The world object the row names: a locked turret, unlocked by a click once in view.
  Play(nlohmann::json::array({{{"at", 0.0}, {"swipe", "up"}}, {{"at", 1.5}, {"click", "Laser_1"}}}), 2.5);
  // Index 1 is the turret named "Laser_1"; the 1000 from Launch is there to pay for it.
  EXPECT_TRUE(Lasers().lasers[1]->IsUnlocked());
}

TEST_F(ReadmeExamples, AWorldObjectOutOfViewIsAClearError) {
  Launch();
  app::ParsedScript parsed = app::ParseInputScript(R"([{"at":0,"click":"Laser_4"}])", "example");
  ASSERT_TRUE(parsed.ok());
  // Fed by hand, because Play treats a reported problem as a failure and here the problem is the
  // expected result.
  app::InputScriptPlayer player(parsed.steps);
  world->Step(static_cast<float>(kDt));
  std::optional<std::string> problem = player.Feed(*world, 0, kDt);
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find("\"Laser_4\" is off screen"), std::string::npos) << *problem;
}

TEST_F(ReadmeExamples, TapPressesWhatLiesAtThePoint) {
  Launch();
  Play(With("tap"), StepTime("tap") + 0.5);
  EXPECT_TRUE(Game().IsGameStarted()) << "the point lies on the play button";
}

TEST_F(ReadmeExamples, SwipeUpMovesToTheNextTurret) {
  Launch();
  Play(With("swipe", {PlayAt(0.2)}), StepTime("swipe") + 0.5);
  // Play starts on turret 0, so one swipe up must give 1.
  EXPECT_EQ(Lasers().CurrentLaserID(), 1);
}

TEST_F(ReadmeExamples, DragMovesTheJoystickWhileHeld) {
  Launch();
  float most = 0;
  const auto* stick = world->FindObjectOfType<Game::Joystick>();
  ASSERT_NE(stick, nullptr);
  // The stick is back at rest by the end, so the largest deflection has to be collected frame by
  // frame.
  Play(With("drag", {PlayAt(0.2)}), StepTime("drag") + 1, [&] { most = std::max(most, stick->Direction().x); });
  EXPECT_GT(most, 0.5f);
  EXPECT_EQ(stick->Direction().x, 0.0f) << "released";
}

TEST_F(ReadmeExamples, CircleAroundTheJoystickBuildsACombo) {
  Launch();
  int best = 0;
  const auto* combos = world->FindObjectOfType<Game::JoystickComboController>();
  ASSERT_NE(combos, nullptr);
  // Plays until the circle ends, so the README's example must give its "seconds". The best count
  // is kept because the final one may be lower.
  Play(With("circle", {PlayAt(0.2)}), StepTime("circle") + steps.at("circle")["circle"]["seconds"].get<double>(),
       [&] { best = std::max(best, combos->ComboCount()); });
  EXPECT_GE(best, 2) << steps.at("circle");
}

TEST_F(ReadmeExamples, KeyF9CompletesTheLevelAndF10FailsIt) {
  ASSERT_EQ(steps.at("key")["key"], "F9");
  for (const char* key : {"F9", "F10"}) {
    SCOPED_TRACE(key);
    Launch();
    world->Step(static_cast<float>(kDt));  // the stored level is read at start
    // Read afresh in each round: the F9 round moves the stored level on, and the F10 round starts
    // from there.
    const int level = Game().gameData()->Level;
    nlohmann::json step = steps.at("key");
    step["key"] = key;
    Play(nlohmann::json::array({PlayAt(0.2), step}), StepTime("key") + 0.5);
    EXPECT_TRUE(Game().IsGameOver());
    EXPECT_EQ(Game().gameData()->Level, std::string(key) == "F9" ? level + 1 : level);
    // Without this, the next Launch would build its world while the old one is still alive, since
    // the assignment destroys the old one last.
    world.reset();
  }
}

}  // namespace
