#pragma once
// A small main scene for turret and economy tests: the managers, a main camera and a row
// of turrets "Laser_0" … each with its unit, price, turning part, unlock canvas and tap
// target, built the way the game's scene wires them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "framework/entity.h"
#include "game/common/level_manager_override.h"
#include "game/economy/data_manager.h"
#include "game/lasers/laser_actor.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "game/lasers/laser_movement_actor.h"
#include "game/lasers/unlock_laser_canvas_actor.h"
#include "platform/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/world.h"
#include "shell/game_data.h"
#include "shell/game_manager.h"
#include "shell/vibration_manager.h"
#include "tests/support/temp_dir.h"

namespace qbtest {

using Game::UpgradeData;

/// Answers the factors a test sets instead of the tables' own.
class FactorDataManager : public Game::Managers::DataManager {
 public:
  std::optional<float> turnSpeedFactor;
  float GetTurnSpeedFactor(int laserIndex) const override {
    return turnSpeedFactor ? *turnSpeedFactor : DataManager::GetTurnSpeedFactor(laserIndex);
  }
};

/// Keeps "<event> <value>" for each announcement it hears. It subscribes through `Listen`
/// and unsubscribes when it goes, so a log that dies before its bus is never called.
struct EventLog {
  using Arguments = Vellmark::ManagerFramework::Arguments;
  std::vector<std::string> lines;

  EventLog() = default;
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  ~EventLog() {
    for (auto& undo : _undo) undo();
  }

  /// Subscribes `Method` (one of the recorders below) to `event` on `manager`'s bus.
  template <auto Method, class M>
  void Listen(M& manager, Vellmark::ManagerFramework::EventName event) {
    using Vellmark::ManagerFramework::Priority;
    const auto handler = Vellmark::ManagerFramework::Sub<Method>(this);
    manager._Bus().Subscribe(event, handler, Priority::Medium);
    // The manager may be gone first, with its world.
    _undo.push_back([ref = engine::Ref<M>(&manager), name = std::string(event.Name()), handler] {
      if (M* m = ref.Get()) m->_Bus().Unsubscribe(name, handler, Priority::Medium);
    });
  }

  void Int(const Arguments& a) { lines.push_back(fmt::format("{} {}", a.EventName(), a.Get<int>(0))); }
  void Float(const Arguments& a) { lines.push_back(fmt::format("{} {}", a.EventName(), a.Get<float>(0))); }
  void Unit(const Arguments& a) {
    lines.push_back(fmt::format("{} {}", a.EventName(), a.Get<Game::LaserComponentsHelper*>(0)->LaserID));
  }
  void Info(const Arguments& a) {
    lines.push_back(fmt::format("{} {} {}", a.EventName(), a.Get<std::string_view>(0), a.Get<bool>(1)));
  }

 private:
  std::vector<std::function<void()>> _undo;
};

constexpr int kTapLayer = 8;

class TurretScene : public ::testing::Test {
 protected:
  void TearDown() override { world.reset(); }

  /// A new world on the test's folder; `stored` entries are written before the scene loads.
  void Open(std::vector<std::pair<std::string, std::string>> stored = {}) {
    world = std::make_unique<engine::World>(engine::WorldOptions{.dataDir = temp.path(), .assetDir = {}, .seed = 7});
    for (auto& [key, value] : stored) world->settings().SetString(key, value);
    world->LoadScene({"Main", [this](engine::World& w) { Build(w); }});
    Frames(4);  // starts, the records 0.01 s later, the units 0.011 s, the first turret 0.02 s
  }
  /// Closes the world and opens it again on the same stored settings, as a relaunch does.
  void Relaunch() {
    world.reset();
    Open();
  }

  void Build(engine::World& w) {
    w.CreateObject("GameManager").AddComponent<Vellmark::Managers::GameManager>();
    auto& levels = w.CreateObject("LevelManager").AddComponent<LevelManagerOverride>();
    auto level = std::make_shared<GameLevel>();
    level->name = "Only";
    level->prefab_Level = {"Only", [](engine::GameObject& root) { root.AddComponent<GameLevelActor>(); }};
    levels.orderedLevels = {level};
    w.CreateObject("DataManager").AddComponent<FactorDataManager>();
    w.CreateObject("LaserManager").AddComponent<Game::LaserManager>();
    w.CreateObject("VibrationManager").AddComponent<Vellmark::Managers::VibrationManager>();
    engine::GameObject& cam = w.CreateObject("Main Camera");
    cam.AddComponent<engine::Camera>().isMain = true;
    cam.transform().SetPosition({0.0f, 0.0f, -10.0f});
    for (int i = 0; i < turretCount; ++i) BuildTurret(w, i);
  }

  void BuildTurret(engine::World& w, int id) {
    engine::GameObject& root = w.CreateObject(fmt::format("Laser_{}", id));
    root.transform().SetPosition({3.0f * static_cast<float>(id) - 3.0f, 0.0f, 0.0f});
    auto& unit = root.AddComponent<Game::LaserComponentsHelper>();
    auto& price = root.AddComponent<Game::LaserActor>();
    auto& canvasActor = root.AddComponent<Game::Scripts::Actors::Laser::UnlockLaserCanvasActor>();
    engine::GameObject& body = w.CreateObject("Body", &root.transform());
    auto& movement = body.AddComponent<Game::LaserMovementActor>();
    engine::GameObject& pivot = w.CreateObject("Pivot", &body.transform());
    engine::GameObject& model = w.CreateObject("Model", &pivot.transform());
    auto& renderer = model.AddComponent<engine::Renderer>();
    renderer.SetSharedMaterials({std::make_shared<engine::Material>("Frame"), std::make_shared<engine::Material>("Body")});
    engine::GameObject& target = w.CreateObject("Target", &root.transform());
    target.SetLayer(kTapLayer);
    target.AddComponent<engine::BoxCollider>();
    engine::GameObject& canvasObject = w.CreateObject("Canvas", &root.transform());
    engine::GameObject& holder = w.CreateObject("Holder", &canvasObject.transform());
    engine::GameObject& cost = w.CreateObject("txt_Cost", &holder.transform());

    unit.laserDataSO = asset;
    unit.LaserActor = price;
    unit.LaserMovementActor = movement;
    unit.unlockLaserCanvasActor = canvasActor;
    unit.laserModel = model;
    unit.laserMeshRenderer = renderer;
    unit.upgradeColors = colors;
    unit.LaserID = id;
    price.laserComponentsHelper = unit;
    price.UnlockCost = 500 * id;
    movement.laserComponentsHelper = unit;
    movement.modelPivot = pivot;
    canvasActor.canvas = canvasObject.AddComponent<engine::Canvas>();
    canvasActor.canvas->renderMode = engine::RenderMode::WorldSpace;
    canvasActor.holder = holder;
    canvasActor.layerMask = engine::LayerMask::Only(kTapLayer);
    canvasActor.costText = cost.AddComponent<engine::Label>();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(1.0f / 60);
  }
  /// Presses and releases the pointer over the screen projection of `object`.
  void Click(engine::GameObject& object) {
    glm::vec3 p = engine::Camera::Main(*world)->WorldToScreenPoint(object.transform().Position(), world->screenSize());
    world->input().FeedPointer(true, {p.x, p.y});
    Frames(1);
    world->input().FeedPointer(false, {p.x, p.y});
    Frames(1);
  }
  void Play() {
    world->Find("GameManager")->GetComponent<Vellmark::Managers::GameManager>()->GameStatus_Start();
    Vellmark::Managers::GameManager::Instance()->_Bus().Publish("BtnClick_Play", {});
    Frames(2);
  }

  FactorDataManager& Data() { return static_cast<FactorDataManager&>(*Game::Managers::DataManager::Instance()); }
  Game::LaserManager& Lasers() { return *Game::LaserManager::Instance(); }
  Game::LaserComponentsHelper& Unit(int id) { return *Lasers().lasers.at(static_cast<std::size_t>(id)); }
  engine::GameObject& Turret(int id) { return *world->Find(fmt::format("Laser_{}", id)); }
  UpgradeData& Record(int id) { return Data().upgrades->at(static_cast<std::size_t>(id)); }
  std::string Stored(const std::string& key) { return world->settings().GetString(key); }

  static constexpr const char* kMoneyKey = "__ENTITY(MoneyData)#default";
  static constexpr const char* kUpgradesKey = "__ENTITY(LaserUpgradeData)#default";

  int turretCount = 3;
  std::shared_ptr<Game::LaserDataSO> asset = std::make_shared<Game::LaserDataSO>();
  std::vector<engine::Color> colors{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  TempDir temp{"qb_turrets"};
  std::unique_ptr<engine::World> world;
};



}  // namespace qbtest
