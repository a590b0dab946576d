// The whole game on the shipped scene, driven the way a player drives it: presses on the
// screen through the input state, scripts through the headless runner, relaunches over one
// data folder.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/asset_validation.h"
#include "app/component_registry.h"
#include "app/game_session.h"
#include "app/headless_runner.h"
#include "framework/actor.h"
#include "game/economy/data_manager.h"
#include "game/economy/upgrade_data.h"
#include "game/common/pool_manager.h"
#include "game/lasers/laser_attack_actor.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "game/mines/mine_actor.h"
#include "game/mines/mine_controller.h"
#include "game/mines/mine_data_manager.h"
#include "game/presentation/camera_controller.h"
#include "game/presentation/game_ui_actor.h"
#include "game/presentation/joystick.h"
#include "game/presentation/joystick_combo_controller.h"
#include "platform/input.h"
#include "platform/render/camera.h"
#include "platform/render/virtual_camera.h"
#include "platform/resources.h"
#include "platform/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Vellmark::ManagerFramework::Arguments;
using Vellmark::ManagerFramework::Sub;
using Game::Scripts::Actors::Mine::MineActor;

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
    if (game) game->Listen(status, "GameStatus_Init", Sub<&StartUpLog::Init>(this));
    if (levels) {
      levels->Listen(status, "InitLevel", Sub<&StartUpLog::Level>(this));
      levels->Listen(status, "SendComboController", Sub<&StartUpLog::Combo>(this));
    }
    if (data) data->Listen(status, "ShowMoney", Sub<&StartUpLog::Money>(this));
    if (lasers) lasers->Listen(status, "SwitchCamera", Sub<&StartUpLog::Camera>(this));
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
  void SetUp() override { Launch(); }
  // A launch over the same data folder; the one before ends first. `stored` entries are
  // written before the scene loads.
  void Launch(std::vector<std::pair<std::string, std::string>> stored = {}) {
    world.reset();
    auto scene = app::LoadCheckedScene(database, app::kMainScene, errors);
    ASSERT_TRUE(scene);
    world = std::make_unique<engine::World>(
        engine::WorldOptions{.dataDir = data.path(), .assetDir = engine::DefaultAssetDir(), .seed = 3});
    for (auto& [key, value] : stored) world->settings().SetString(key, value);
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
  Vellmark::Managers::GameManager& Status() { return *Vellmark::Managers::GameManager::Instance(); }
  Game::Managers::MineDataManager& Mines() { return *Game::Managers::MineDataManager::Instance(); }
  // Every mine of the level, in the level's order.
  std::vector<MineActor*> LevelMines() {
    std::vector<MineActor*> out;
    for (const auto& mine : Mines().MineActors) out.push_back(mine.Get());
    return out;
  }
  std::string StoredMines() { return world->settings().GetString("__ENTITY(MineData)#default"); }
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

// A shot is seen in flight before it lands: at 60 frames a second, no projectile meets a
// block within its first four frames.
TEST_F(PlayedScene, ShotsFlyFourFramesBeforeTheyLand) {
  Frames(6);
  Click("btn_Play");
  const std::vector<Game::IPoolItem*>& balls = Game::PoolManager::Instance()->Items(Game::PoolItemTypes::Ball);
  const glm::vec3 axis = Lasers().lasers[0]->transform().Position();
  // Frames each projectile has flown in its present shot; a projectile taken again in the
  // frame it landed shows as a jump back towards the turret.
  std::vector<int> flown(balls.size(), -1);
  std::vector<float> reach(balls.size(), 0.0f);
  int shortest = 1 << 30, landed = 0;
  auto land = [&](std::size_t i) {
    shortest = std::min(shortest, flown[i]);
    ++landed;
    flown[i] = -1;
  };
  for (int frame = 0; frame < 180; ++frame) {
    world->Step(1.0f / 60);
    for (std::size_t i = 0; i < balls.size() && i < flown.size(); ++i) {
      auto* ball = dynamic_cast<engine::Component*>(balls[i]);
      const glm::vec3 offset = ball->transform().Position() - axis;
      const float distance = glm::length(glm::vec2(offset.x, offset.z));
      if (balls[i]->IsAvailable()) {
        if (flown[i] >= 0) land(i);
        continue;
      }
      if (flown[i] >= 0 && distance < reach[i] - 0.5f) land(i);
      ++flown[i];
      reach[i] = distance;
    }
  }
  ASSERT_GT(landed, 10);
  EXPECT_GE(shortest, 4);
}

// Every block sprays chips in its own kind's colour while it is hit, and none at rest.
TEST_F(PlayedScene, BlocksSprayInTheirKindsColourWhileHit) {
  Frames(6);
  const std::vector<MineActor*> mines = LevelMines();
  ASSERT_FALSE(mines.empty());
  for (const MineActor* mine : mines) {
    ASSERT_TRUE(mine->vfx_brokingParticle) << mine->gameObject().Name();
    EXPECT_EQ(mine->vfx_brokingParticle->color, mine->meshRenderer->sharedMaterial()->color) << mine->gameObject().Name();
    ASSERT_TRUE(mine->vfx_brokingParticle->Particles().empty()) << "sprays at rest";
  }
  Click("btn_Play");
  std::size_t spraying = 0;
  for (int i = 0; i < 30 && spraying == 0; ++i) {
    Frames(1);
    for (const MineActor* mine : mines) spraying += !mine->vfx_brokingParticle->Particles().empty();
  }
  EXPECT_GT(spraying, 0u) << "no block sprayed in the first second of fire";
}

// The home screen offers play only: the upgrade menu comes with it.
TEST_F(PlayedScene, TheUpgradeMenuWaitsForPlay) {
  Frames(6);
  EXPECT_EQ(world->Find("btn_UpgradeMenu"), nullptr);
  Click("btn_Play");
  Frames(2);
  EXPECT_NE(world->Find("btn_UpgradeMenu"), nullptr);
}

// Layers broken in an earlier launch keep their zoom: each turret's camera starts at the
// step its own field has earned, current or not.
TEST_F(PlayedScene, ARelaunchKeepsTheZoomOfLayersClearedBefore) {
  Frames(6);
  const auto* mines = Game::Managers::MineDataManager::Instance();
  ASSERT_NE(mines, nullptr);
  // The innermost layer of the first and third fields, broken.
  std::vector<bool> broken;
  for (const auto& ref : mines->MineActors) {
    const engine::Transform* group = ref->transform().Parent()->Parent();
    broken.push_back(ref->parentIndex == 0 && (group->gameObject().Name() == "MineGroup_0" ||
                                               group->gameObject().Name() == "MineGroup_2"));
  }
  const auto groups = world->FindObjectsOfType<Game::Scripts::Actors::Mine::MineController>();
  ASSERT_FALSE(groups.empty());
  const int layers = groups.front()->TotalLayers();
  ASSERT_GT(layers, 1);
  Launch({{"__ENTITY(MineData)#default", nlohmann::json{{"MineActorsBrokeStatus", broken}}.dump()}});
  Frames(6);
  const auto* cameras = world->FindObjectOfType<Game::CameraController>();
  const float lo = cameras->minZoomCameraSystemProperty.fov, hi = cameras->maxZoomCameraSystemProperty.fov;
  const float step = lo + (hi - lo) / static_cast<float>(layers);
  EXPECT_FLOAT_EQ(Camera(0).lens.fieldOfView, step);
  EXPECT_FLOAT_EQ(Camera(1).lens.fieldOfView, lo);
  EXPECT_FLOAT_EQ(Camera(2).lens.fieldOfView, step);
}

// Read-only storage: the launch plays on from the save and tells the player before play that
// nothing will be kept; writable again, the next launch finds the save as it was.
TEST_F(PlayedScene, AReadOnlyDataFolderPlaysFromTheSaveAndSaysSoOnce) {
  Frames(6);
  PlayUntilMoney(20);
  Launch();
  Frames(6);
  const float saved = Data().Money();
  ASSERT_GE(saved, 20.0f);
  world.reset();
  {
    qbtest::ReadOnlyFolder readOnly(data.path());
    if (!readOnly.Problem().empty()) GTEST_SKIP() << readOnly.Problem();
    Launch();
    EXPECT_FALSE(world->settings().NotKept().empty());
    engine::ConsoleCapture capture(world->console());
    Seconds(1);
    EXPECT_EQ(Data().Money(), saved);
    ASSERT_NE(world->Find("txt_Info"), nullptr);
    const auto& info = *world->Find("txt_Info")->GetComponent<engine::Label>();
    EXPECT_EQ(info.text, Game::GameUiActor::kNotKeptNotice);
    EXPECT_GT(info.transform().LocalScale().x, 0.9f) << "still shown a second on";
    Seconds(4);
    EXPECT_EQ(info.transform().LocalScale().x, 0.0f);
    PlayUntilMoney(saved + 20);
    world->settings().Close();
    EXPECT_FALSE(capture.Contains(engine::LogType::Error, "Settings")) << "no save is tried or reported";
  }
  world.reset();
  Launch();
  Frames(6);
  EXPECT_EQ(Data().Money(), saved);
  EXPECT_TRUE(world->settings().NotKept().empty());
}

// Breaking the level's last block wins it: the success menu, then Continue plays the next
// level whole and richer, with the money, upgrades and turrets of the one before.
TEST_F(PlayedScene, TheLastBlockWinsTheLevelAndContinuePlaysTheNextWhole) {
  Frames(6);
  Click("btn_Play");
  Frames(6);
  Data().UnlockLaser(1);
  Data().IncrementMoney(1000.0f);
  const std::vector<MineActor*> first = LevelMines();
  ASSERT_FALSE(first.empty());
  EXPECT_FLOAT_EQ(first[0]->GetMineProperty().health, first[0]->mineDataSO->mineProperty.health);
  for (MineActor* mine : first) mine->TakeDamage(mine->GetMineProperty().health + 1.0f, 0);
  EXPECT_TRUE(Status().IsGameOver());
  EXPECT_EQ(Status().gameData()->Level, 1);
  EXPECT_EQ(StoredMines().find("true"), std::string::npos) << "the next level is stored whole";
  EXPECT_EQ(world->Find("btn_Continue"), nullptr) << "the menu waits for the last break to be seen";
  Seconds(2);
  Click("btn_Continue");
  Frames(6);
  EXPECT_TRUE(Status().IsGameStarted());
  EXPECT_FALSE(Status().IsGameOver());
  const std::vector<MineActor*> next = LevelMines();
  ASSERT_FALSE(next.empty());
  for (MineActor* mine : next) {
    ASSERT_TRUE(mine->model->ActiveSelf()) << "every block of the new level is whole";
  }
  // The second level's blocks: the asset's health and pay grown once.
  ASSERT_GT(Mines().levelHealthGrowth, 1.0f);
  EXPECT_FLOAT_EQ(next[0]->GetMineProperty().health,
                  next[0]->mineDataSO->mineProperty.health * Mines().levelHealthGrowth);
  EXPECT_GE(Data().Money(), 1000.0f);
  EXPECT_TRUE(Data().IsLaserUnlocked(1));
  EXPECT_TRUE(Lasers().lasers[1]->IsUnlocked());
}

// A level stored with every block broken (as an older version left it, having no way to end
// a level) is won at the next launch instead of showing an empty field for good.
TEST_F(PlayedScene, AFieldStoredAllBrokenIsWonAtLaunch) {
  Frames(6);
  Mines().mineData()->MineActorsBrokeStatus.assign(Mines().MineActors.size(), true);
  Mines().SaveMines();
  Launch();
  Seconds(3);
  EXPECT_TRUE(Status().IsGameOver());
  EXPECT_EQ(Status().gameData()->Level, 1);
  Click("btn_Continue");
  Frames(6);
  EXPECT_FALSE(Status().IsGameOver());
  for (MineActor* mine : LevelMines()) ASSERT_TRUE(mine->model->ActiveSelf());
}

// The ring the scene ships, through the scene's own stick: a thumb's circle of half the
// stick's travel or more builds combos; a stick at rest, nudged, or swung back and forth
// along one line builds none.
TEST_F(PlayedScene, TheShippedRingScoresAThumbsSwingButNotARestingOrNudgedStick) {
  Frames(6);
  Click("btn_Play");
  Frames(4);
  const auto* combos = world->FindObjectOfType<Game::JoystickComboController>();
  const auto* stick = world->FindObjectOfType<Game::Joystick>();
  ASSERT_TRUE(combos && stick);
  const engine::Rect base = stick->background->ScreenRect();
  const glm::vec2 centre = base.Center();
  const float travel = base.size.x / 2;
  constexpr int kFrames = 48;  // two turns in 1.6 s
  const auto circle = [](float reach) {
    return [reach](float t) {
      const float a = glm::two_pi<float>() * 2 * t;
      return reach * glm::vec2(std::sin(a), std::cos(a));
    };
  };
  struct Row {
    const char* what;
    std::function<glm::vec2(float)> offset;  // in the stick's travel, over t in [0, 1]
    bool scores;
  };
  const Row rows[] = {
      {"at rest", [](float) { return glm::vec2(0.0f); }, false},
      {"circle at 0.25", circle(0.25f), false},
      {"circle at 0.35", circle(0.35f), false},
      {"circle at 0.5", circle(0.5f), true},
      {"circle at 0.75", circle(0.75f), true},
      {"circle at full travel", circle(1.0f), true},
      {"circle past the base", circle(1.5f), true},
      {"up and down at full travel", [](float t) { return glm::vec2(0.0f, std::sin(glm::two_pi<float>() * 3 * t)); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_EQ(combos->ComboCount(), 0);
    world->input().FeedPointer(true, centre);
    Frames(1);
    int best = 0;
    for (int i = 1; i <= kFrames; ++i) {
      world->input().FeedPointer(true, centre + travel * row.offset(static_cast<float>(i) / kFrames));
      Frames(1);
      best = std::max(best, combos->ComboCount());
    }
    world->input().FeedPointer(false, centre);
    Seconds(0.7f);  // the pause drops the count
    if (row.scores) {
      EXPECT_GE(best, 2) << "two turns";
    } else {
      EXPECT_EQ(best, 0);
    }
  }
}

// The headless runner over scripts: the summary and what a relaunch finds.
class ScriptedRuns : public ::testing::Test {
 protected:
  nlohmann::json Run(const std::string& script, double seconds, int expectCode = 0) {
    const fs::path file = temp.path() / "script.json";
    std::ofstream(file) << script;
    app::HeadlessOptions options;
    options.seconds = seconds;
    options.fixedDt = fixedDt;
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

  // The first turret's cadence on a fresh save, as the shipped scene sets it.
  static double FirstTurretSecondsPerShot() {
    engine::AssetDatabase database(engine::DefaultAssetDir(), app::GameTypes());
    engine::SceneErrors errors;
    auto scene = app::LoadCheckedScene(database, app::kMainScene, errors);
    qbtest::TempDir fresh{"qb_cadence"};
    engine::World world(engine::WorldOptions{.dataDir = fresh.path(), .assetDir = engine::DefaultAssetDir()});
    world.LoadScene(*scene);
    for (int i = 0; i < 6; ++i) world.Step(kStep);
    return Game::LaserManager::Instance()->lasers[0]->LaserAttackActor->SecondsPerShot();
  }

  qbtest::TempDir temp{"qb_scripted"};
  std::optional<fs::path> assets;
  double fixedDt = kStep;
  std::ostringstream out, err;
};

TEST_F(ScriptedRuns, PlayShootsEarnsAndBuysThroughAnUpgradeButton) {
  constexpr double kSeconds = 16, kPlayAt = 0.2, kPanelOpen = 2;  // the panel is open from 12 s to 14 s
  nlohmann::json summary = Run(R"([{"at":0.2,"click":"btn_Play"},{"at":12,"click":"btn_UpgradeMenu"},
                                   {"at":13,"click":"btn_Upgrade_Income"},{"at":14,"click":"btn_UpgradeClose"}])",
                               kSeconds);
  ASSERT_TRUE(summary.is_object()) << out.str();
  EXPECT_EQ(summary["purchases"], 1);
  EXPECT_EQ(summary["unlocked"], 1);
  EXPECT_EQ(summary["errors"], 0) << out.str();
  EXPECT_EQ(summary["bestCombo"], 0);

  const double interval = FirstTurretSecondsPerShot();
  const double firing = kSeconds - kPlayAt - kPanelOpen;
  const double shots = summary["shots"].get<double>(), hits = summary["hits"].get<double>();
  EXPECT_GE(shots, std::floor(firing / (interval + kStep)) - 1);
  EXPECT_LE(shots, std::ceil(firing / interval) + 1);
  EXPECT_GT(hits, 0);
  EXPECT_LE(hits, shots);
  // A handful of shots in flight at a time: the projectiles made at start serve them all.
  EXPECT_EQ(summary["pools"]["Ball"], 40);

  // Every hit lands on the inner rings' Gold with the turret's plain damage (no combo) and
  // pays its share of the block's worth, at the income factor of level 0, or of level 1 for
  // the shots after the panel closes; the purchase took the first income price.
  const nlohmann::json gold = nlohmann::json::parse(std::ifstream(engine::DefaultAssetDir() / "data/mines/gold.json"));
  const nlohmann::json laser = nlohmann::json::parse(std::ifstream(engine::DefaultAssetDir() / "data/lasers/laser_0.json"));
  const double perHit = laser["fields"]["laserProperty"]["attackPower"].get<double>() /
                        gold["fields"]["mineProperty"]["health"].get<double>() *
                        gold["fields"]["mineProperty"]["earn"].get<double>();
  const double price = Game::UpgradeData::IncomePerCost[0];
  const double before = Game::UpgradeData::IncomePerCostFactor[0], after = Game::UpgradeData::IncomePerCostFactor[1];
  const double paying = hits - summary["minesBroken"].get<double>();  // a breaking hit pays nothing
  const double hitsAfter = std::min(paying, std::ceil((kSeconds - 14) / interval) + 1);
  EXPECT_GE(summary["money"].get<double>(), perHit * before * paying - price - 0.01);
  EXPECT_LE(summary["money"].get<double>(), perHit * (before * (paying - hitsAfter) + after * hitsAfter) - price + 0.01);
}

// Shots are counted where they are fired, so every hit has its shot, and the count follows
// the turret's cadence at any frame step. An open panel pauses the turrets; moving to a
// locked turret closes it again.
TEST_F(ScriptedRuns, ShotsFollowTheCadenceAndEveryHitHasItsShot) {
  constexpr double kSeconds = 20, kPlayAt = 0.2, kPanelOpen = 1;  // panel open from 1 s to the swipe at 2 s
  const double interval = FirstTurretSecondsPerShot();
  for (double dt : {1.0 / 60, 0.1}) {
    SCOPED_TRACE(dt);
    fixedDt = dt;
    fs::remove_all(temp.path() / "data");
    nlohmann::json summary = Run(R"([{"at":0.2,"click":"btn_Play"},{"at":1,"click":"btn_UpgradeMenu"},
                                     {"at":2,"swipe":"up"}])",
                                 kSeconds);
    ASSERT_TRUE(summary.is_object()) << out.str();
    const double firing = kSeconds - kPlayAt - kPanelOpen;
    // A shot waits for the frame that ends its interval: at most a frame late.
    EXPECT_GE(summary["shots"].get<double>(), std::floor(firing / (interval + dt)) - 1);
    EXPECT_LE(summary["shots"].get<double>(), std::ceil((kSeconds - kPlayAt) / interval) + 1);
    EXPECT_GT(summary["hits"], 0);
    EXPECT_LE(summary["hits"], summary["shots"]);
  }
}

TEST_F(ScriptedRuns, ARelaunchRestoresMoneyUpgradesTurretsAndBrokenBlocks) {
  nlohmann::json first = Run(R"([{"at":0.2,"click":"btn_Play"},{"at":12,"click":"btn_UpgradeMenu"},
                                 {"at":13,"click":"btn_Upgrade_Income"},{"at":14,"click":"btn_UpgradeClose"},
                                 {"at":120,"swipe":"up"},{"at":121,"click":"btn_Unlock"}])",
                             123);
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

// A won level (here by the debug key) is followed by the automatic player's Continue; the
// summary counts it and the timeline has a row every 10 s with the run's figures.
TEST_F(ScriptedRuns, AutoplayContinuesAfterAWinAndTheTimelineTellsTheRun) {
  const fs::path script = temp.path() / "win.json";
  std::ofstream(script) << R"([{"at":20,"key":"F9"}])";
  app::HeadlessOptions options;
  options.seconds = 31;
  options.fixedDt = kStep;
  options.autoplay = true;
  options.seed = 2;
  options.dataDir = temp.path() / "data";
  options.inputScript = script;
  options.timeline = temp.path() / "timeline.csv";
  std::ostringstream o, e;
  ASSERT_EQ(app::RunHeadless(options, o, e), 0) << e.str();
  EXPECT_THAT(o.str(), HasSubstr("autoplay: btn_Continue"));
  std::istringstream lines(o.str());
  std::string line, last;
  while (std::getline(lines, line)) {
    if (!line.empty()) last = line;
  }
  const nlohmann::json summary = nlohmann::json::parse(last);
  EXPECT_EQ(summary["levelsWon"], 1);
  EXPECT_EQ(summary["level"], 1);
  EXPECT_EQ(summary["status"], "Playing");
  ASSERT_EQ(summary["levelWonSeconds"].size(), 1u);
  EXPECT_NEAR(summary["levelWonSeconds"][0].get<double>(), 20.0, 0.5);
  EXPECT_LE(summary["hits"], summary["shots"]);

  std::ifstream csv(*options.timeline);
  std::vector<std::vector<std::string>> rows;
  for (std::string row; std::getline(csv, row);) {
    std::vector<std::string> cells;
    std::stringstream cellsIn(row);
    for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
    rows.push_back(cells);
  }
  ASSERT_EQ(rows.size(), 5u);  // the header, then 0, 10, 20 and 30 s
  EXPECT_EQ(rows[0], (std::vector<std::string>{"seconds", "money", "incomePerMinute", "level", "blocksLeft", "unlocked",
                                               "purchases", "combo"}));
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 8u);
    EXPECT_EQ(std::stod(rows[i][0]), 10.0 * static_cast<double>(i - 1));
  }
  EXPECT_GT(std::stod(rows[2][2]), 0.0) << "income in the first ten seconds";
  EXPECT_EQ(rows[2][3], "0");
  EXPECT_EQ(rows[4][3], "1") << "the next level, started by Continue";
  EXPECT_LT(summary["minesBroken"], 60) << "the next level started whole 10 s ago";

  options.timeline = temp.path() / "no" / "such" / "folder.csv";
  std::ostringstream o2, e2;
  EXPECT_EQ(app::RunHeadless(options, o2, e2), 2);
  EXPECT_THAT(e2.str(), HasSubstr("--timeline"));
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
