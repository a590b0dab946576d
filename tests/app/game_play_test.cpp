// The whole game on the shipped scene, driven the way a player drives it: presses on the
// screen through the input state, scripts through the headless runner, relaunches over one
// data folder.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/asset_validation.h"
#include "app/component_registry.h"
#include "app/game_session.h"
#include "app/headless_runner.h"
#include "framework/actor.h"
#include "game/economy/data_manager.h"
#include "game/economy/upgrade_data.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "game/presentation/camera_controller.h"
#include "platform/render/camera.h"
#include "platform/render/virtual_camera.h"
#include "platform/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Vellmark::ManagerFramework::Arguments;
using Vellmark::ManagerFramework::Sub;

constexpr float kStep = 1.0f / 30;  // coarse enough to keep long plays quick

// Records the first announcements of start-up, across the four buses, in the order heard.
class StartUpLog : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager> {
 public:
  std::vector<std::string> heard;

 protected:
  void MB_Listen(bool status) override {
    auto* game = Vellmark::Managers::GameManager::Instance();
    auto* levels = Manager();
    auto* data = Game::Managers::DataManager::Instance();
    auto* lasers = Game::LaserManager::Instance();
    if (!status || !game || !levels || !data || !lasers) return;  // the world goes with the buses
    game->Subscribe("GameStatus_Init", Sub<&StartUpLog::Init>(this));
    levels->Subscribe("InitLevel", Sub<&StartUpLog::Level>(this));
    levels->Subscribe("SendComboController", Sub<&StartUpLog::Combo>(this));
    data->Subscribe("ShowMoney", Sub<&StartUpLog::Money>(this));
    lasers->Subscribe("SwitchCamera", Sub<&StartUpLog::Camera>(this));
  }

 private:
  void Note(const char* what) { heard.push_back(what); }
  void Init(const Arguments&) { Note("GameStatus_Init"); }
  void Level(const Arguments&) { Note("InitLevel"); }
  void Combo(const Arguments&) { Note("SendComboController"); }
  void Money(const Arguments&) { Note("ShowMoney"); }
  void Camera(const Arguments&) { Note("SwitchCamera"); }
};

// The shipped scene in a world of its own, stepped and pressed by hand.
class PlayedScene : public ::testing::Test {
 protected:
  void SetUp() override {
    auto scene = app::LoadCheckedScene(database, app::kMainScene, errors);
    ASSERT_TRUE(scene);
    world = std::make_unique<engine::World>(
        engine::WorldOptions{.dataDir = data.path(), .assetDir = engine::DefaultAssetDir(), .seed = 3});
    world->LoadScene(*scene);
    ASSERT_TRUE(errors.empty());
    log = &world->CreateObject("StartUpLog").AddComponent<StartUpLog>();
  }
  void TearDown() override { world.reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kStep);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kStep)); }
  void PressAt(glm::vec2 from, glm::vec2 to) {
    world->input().FeedPointer(true, from);
    Frames(1);
    for (int i = 1; i <= 4; ++i) {
      world->input().FeedPointer(true, from + (to - from) * (static_cast<float>(i) / 4));
      Frames(1);
    }
    world->input().FeedPointer(false, to);
    Frames(2);
  }
  void Click(const std::string& name) {
    engine::GameObject* object = world->Find(name);
    ASSERT_NE(object, nullptr) << name;
    const glm::vec2 at = object->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    PressAt(at, at);
  }
  void SwipeToNext() { PressAt({270, 400}, {270, 700}); }
  void PlayUntilMoney(float money) {
    Click("btn_Play");
    for (int i = 0; i < 600 && Data().Money() < money; ++i) Frames(30);
    ASSERT_GE(Data().Money(), money);
  }
  Game::Managers::DataManager& Data() { return *Game::Managers::DataManager::Instance(); }
  Game::LaserManager& Lasers() { return *Game::LaserManager::Instance(); }
  engine::VirtualCamera& Camera(int i) {
    return *world->FindObjectOfType<Game::CameraController>()->virtualCameras[static_cast<std::size_t>(i)].Get();
  }

  qbtest::TempDir data{"qb_play_data"};
  engine::AssetDatabase database{engine::DefaultAssetDir(), app::GameTypes()};
  engine::SceneErrors errors;
  std::unique_ptr<engine::World> world;
  StartUpLog* log = nullptr;
};

// The order start-up promises: the status first, the level before the money it shows, the
// combo detector known before the first turret is made current 0.02 s on.
TEST_F(PlayedScene, StartUpAnnouncesInOrder) {
  Frames(6);
  auto at = [&](const char* what) {
    return std::find(log->heard.begin(), log->heard.end(), what) - log->heard.begin();
  };
  const auto heard = static_cast<std::ptrdiff_t>(log->heard.size());
  for (const char* what : {"GameStatus_Init", "InitLevel", "ShowMoney", "SendComboController", "SwitchCamera"}) {
    ASSERT_LT(at(what), heard) << what << " was not heard";
  }
  EXPECT_EQ(at("GameStatus_Init"), 0);
  EXPECT_LT(at("InitLevel"), at("ShowMoney"));
  EXPECT_LT(at("ShowMoney"), at("SwitchCamera"));
  EXPECT_LT(at("SendComboController"), at("SwitchCamera"));
  EXPECT_EQ(at("SwitchCamera"), heard - 1) << "the first turret is chosen last";
}

TEST_F(PlayedScene, SwipeMovesToTheNextTurretAndItsCameraGoesLive) {
  Frames(6);
  Click("btn_Play");
  SwipeToNext();
  EXPECT_EQ(Lasers().CurrentLaserID(), 1);
  EXPECT_GT(Camera(1).priority, Camera(0).priority);
  EXPECT_NE(world->Find("btn_Unlock"), nullptr) << "a locked turret offers its unlock";
}

TEST_F(PlayedScene, UnlockThroughTheButton) {
  Frames(6);
  PlayUntilMoney(500);
  SwipeToNext();
  float lowest = Data().Money();
  Click("btn_Unlock");
  // The price leaves at once; the turret may earn it back quickly once it fires.
  lowest = std::min(lowest, Data().Money());
  Seconds(1);
  EXPECT_TRUE(Lasers().lasers[1]->IsUnlocked());
  EXPECT_TRUE(Data().IsLaserUnlocked(1)) << "and stored";
  EXPECT_LT(lowest, 500.0f) << "the price was paid";
}

TEST_F(PlayedScene, UnlockThroughATapOnTheTurret) {
  Frames(6);
  PlayUntilMoney(500);
  SwipeToNext();
  Seconds(2);  // the camera blends over to the locked turret
  engine::Transform* target = Lasers().lasers[1]->transform().Find("TapTarget");
  ASSERT_NE(target, nullptr);
  const glm::vec3 pixel = engine::Camera::Main(*world)->WorldToScreenPoint(target->Position(), world->screenSize());
  ASSERT_GT(pixel.z, 0) << "the turret is in front of the camera";
  PressAt({pixel.x, pixel.y}, {pixel.x, pixel.y});
  Seconds(1);
  EXPECT_TRUE(Lasers().lasers[1]->IsUnlocked());
}

TEST_F(PlayedScene, AClearedLayerZoomsTheCurrentCamera) {
  Frames(6);
  const engine::VirtualCamera& camera = Camera(0);
  const float fov = camera.lens.fieldOfView;
  const glm::vec3 offset = camera.body.followOffset;
  Click("btn_Play");
  auto* cameras = world->FindObjectOfType<Game::CameraController>();
  for (int i = 0; i < 200 && camera.lens.fieldOfView <= fov; ++i) Seconds(1);
  EXPECT_GT(camera.lens.fieldOfView, fov) << "no layer of the first group cleared in 200 s";
  EXPECT_GT(camera.body.followOffset.y, offset.y);
  EXPECT_LE(camera.lens.fieldOfView, cameras->maxZoomCameraSystemProperty.fov);
}

// The headless runner over scripts: the summary and what a relaunch finds.
class ScriptedRuns : public ::testing::Test {
 protected:
  nlohmann::json Run(const std::string& script, double seconds, int expectCode = 0) {
    const fs::path file = temp.path() / "script.json";
    std::ofstream(file) << script;
    app::HeadlessOptions options;
    options.seconds = seconds;
    options.fixedDt = kStep;
    options.dataDir = temp.path() / "data";
    options.inputScript = file;
    options.assetDir = assets;
    out.str("");
    err.str("");
    EXPECT_EQ(app::RunHeadless(options, out, err), expectCode) << err.str();
    std::istringstream lines(out.str());
    std::string line, last;
    while (std::getline(lines, line)) {
      if (!line.empty()) last = line;
    }
    return nlohmann::json::parse(last, nullptr, false);
  }

  qbtest::TempDir temp{"qb_scripted"};
  std::optional<fs::path> assets;
  std::ostringstream out, err;
};

TEST_F(ScriptedRuns, PlayShootsEarnsAndBuysThroughAnUpgradeButton) {
  nlohmann::json summary = Run(R"([{"at":0.2,"click":"btn_Play"},{"at":12,"click":"btn_UpgradeMenu"},
                                   {"at":13,"click":"btn_Upgrade_Income"},{"at":14,"click":"btn_UpgradeClose"}])",
                               16);
  ASSERT_TRUE(summary.is_object()) << out.str();
  EXPECT_GT(summary["shots"], 0);
  EXPECT_GT(summary["hits"], 0);
  EXPECT_GT(summary["money"], 0);
  EXPECT_EQ(summary["purchases"], 1);
  EXPECT_EQ(summary["unlocked"], 1);
  EXPECT_EQ(summary["errors"], 0) << out.str();
  EXPECT_GT(summary["pools"]["Ball"], 0);
}

TEST_F(ScriptedRuns, ARelaunchRestoresMoneyUpgradesTurretsAndBrokenBlocks) {
  nlohmann::json first = Run(R"([{"at":0.2,"click":"btn_Play"},{"at":12,"click":"btn_UpgradeMenu"},
                                 {"at":13,"click":"btn_Upgrade_Income"},{"at":14,"click":"btn_UpgradeClose"},
                                 {"at":60,"swipe":"up"},{"at":61,"click":"btn_Unlock"}])",
                             63);
  ASSERT_TRUE(first.is_object());
  ASSERT_EQ(first["unlocked"], 2) << out.str();
  ASSERT_GT(first["minesBroken"], 0);
  // The second launch only looks: nothing plays, so nothing changes.
  nlohmann::json second = Run("[]", 0.5);
  EXPECT_EQ(second["money"], first["money"]);
  EXPECT_EQ(second["unlocked"], 2);
  EXPECT_EQ(second["minesBroken"], first["minesBroken"]);
  EXPECT_EQ(second["purchases"], 0);
  // The bought level is back too, in the live records of a third launch.
  engine::AssetDatabase database(engine::DefaultAssetDir(), app::GameTypes());
  engine::SceneErrors errors;
  auto scene = app::LoadCheckedScene(database, app::kMainScene, errors);
  ASSERT_TRUE(scene);
  engine::World world(engine::WorldOptions{.dataDir = temp.path() / "data", .assetDir = engine::DefaultAssetDir()});
  world.LoadScene(*scene);
  for (int i = 0; i < 6; ++i) world.Step(kStep);
  const auto& data = *Game::Managers::DataManager::Instance();
  EXPECT_EQ(data.Record(0).Income_UpgradeLevel, 1);
  EXPECT_TRUE(data.IsLaserUnlocked(1));
  EXPECT_FALSE(data.IsLaserUnlocked(2));
}

TEST_F(ScriptedRuns, ABrokenAssetStopsTheRunNamingFileAndField) {
  qbtest::TempDir copy("qb_broken_assets");
  fs::copy(engine::DefaultAssetDir(), copy.path(), fs::copy_options::recursive);
  std::ofstream(copy.path() / "data/levels/slate.json")
      << R"({"asset": "GameLevel", "fields": {"name": "Slate", "useFog": "yes"}})";
  assets = copy.path();
  Run("[]", 0.5, 2);
  EXPECT_THAT(err.str(), HasSubstr("data/levels/slate.json: GameLevel.useFog: expected boolean"));

  std::ostringstream checkOut, checkErr;
  EXPECT_EQ(app::CheckAssets(copy.path(), checkOut, checkErr), 2);
  EXPECT_THAT(checkErr.str(), HasSubstr("slate.json"));
  EXPECT_EQ(app::CheckAssets(copy.path() / "nowhere", checkOut, checkErr), 2);
  EXPECT_THAT(checkErr.str(), HasSubstr("is not a folder"));
  std::ostringstream shippedErr;
  EXPECT_EQ(app::CheckAssets(engine::DefaultAssetDir(), checkOut, shippedErr), 0) << shippedErr.str();
}

TEST_F(ScriptedRuns, AutoplayReplaysExactlyWithTheSameSeed) {
  app::HeadlessOptions options;
  options.seconds = 40;
  options.fixedDt = kStep;
  options.autoplay = true;
  options.seed = 5;
  std::string last[2];
  for (int run = 0; run < 2; ++run) {
    options.dataDir = temp.path() / ("auto" + std::to_string(run));
    std::ostringstream o, e;
    ASSERT_EQ(app::RunHeadless(options, o, e), 0) << e.str();
    last[run] = o.str();
  }
  EXPECT_EQ(last[0], last[1]);
  EXPECT_THAT(last[0], HasSubstr("autoplay: btn_Play"));
  EXPECT_THAT(last[0], HasSubstr("autoplay: btn_Unlock"));
  EXPECT_THAT(last[0], HasSubstr("autoplay: swing the joystick"));
}

// Every button of the HUD takes a press on its centre while its panel is open: nothing
// drawn over it, not the joystick nor a neighbour, catches the press instead.
TEST_F(PlayedScene, EveryButtonTakesAPressOnItsCentreWhenItsPanelIsOpen) {
  Frames(4);
  Click("btn_Play");
  Frames(10);
  auto* events = world->FindObjectOfType<engine::EventSystem>();
  ASSERT_NE(events, nullptr);
  std::vector<engine::Button*> buttons = world->FindObjectsOfType<engine::Button>(true);
  ASSERT_GE(buttons.size(), 9u);
  for (engine::Button* button : buttons) {
    engine::GameObject& object = button->gameObject();
    // Open the button's panels for the check, and shut the ones that were shut after it.
    std::vector<engine::GameObject*> opened;
    for (engine::GameObject* o = &object; o;
         o = o->transform().Parent() ? &o->transform().Parent()->gameObject() : nullptr) {
      if (!o->ActiveSelf()) {
        o->SetActive(true);
        opened.push_back(o);
      }
    }
    const glm::vec2 centre = object.GetComponent<engine::RectTransform>()->ScreenRect().Center();
    std::vector<engine::RaycastResult> hits = events->RaycastAll(centre);
    ASSERT_FALSE(hits.empty()) << object.Name();
    EXPECT_TRUE(hits.front().gameObject->transform().IsChildOf(object.transform())) << object.Name() << " lies under " << hits.front().gameObject->Name();
    for (engine::GameObject* o : opened) o->SetActive(false);
  }
}

}  // namespace
