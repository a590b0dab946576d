/*
 * Builds a complete mine scene without asset files and lets a test read back what the mines did.
 * Launch replaces the world but keeps the data directory, so a second Launch on the same field
 * acts as a relaunch that finds the stored flags. A test then hits mines directly, steps time with
 * Frames, and reads the pay-outs, emptied layers and level end that reached the recorder over the
 * level bus. Pointers taken from the field are valid only until the next Launch.
 */
#pragma once
// A small mine field built in code: the level manager, the economy with set income factors,
// the laser manager, the mine-data manager, one group whose layers hold the mines, the
// level's mine list, and a recorder of the level bus's mine events.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "framework/actor.h"
#include "game/common/custom_manager_events.h"
#include "game/common/level_manager_override.h"
#include "game/economy/data_manager.h"
#include "game/economy/laser_upgrade_data.h"
#include "game/economy/money_data.h"
#include "game/lasers/laser_manager.h"
#include "game/mines/global_mine_controller.h"
#include "game/mines/mine_actor.h"
#include "game/mines/mine_actor_finder.h"
#include "game/mines/mine_controller.h"
#include "game/mines/mine_data_manager.h"
#include "platform/console.h"
#include "platform/render/particle_system.h"
#include "platform/settings_store.h"
#include "platform/ui/label.h"
#include "platform/world.h"
#include "shell/game_data.h"
#include "tests/support/temp_dir.h"

namespace qbtest {

using Game::Scripts::Actors::Mine::GlobalMineController;
using Game::Scripts::Actors::Mine::MineActor;
using Game::Scripts::Actors::Mine::MineActorFinder;
using Game::Scripts::Actors::Mine::MineController;
using Game::Scripts::Entities::MineData;
using Vellmark::Managers::LevelManager;

/// Income factor by turret, fixed by the test.
class FixedDataManager : public Game::Managers::DataManager {
 public:
  std::vector<float> income{1.0f};
  // An index outside `income`, negative ones included, gives 1. With {2, 5}, turret 1 gets 5 and
  // turret 2 gets 1.
  float GetIncomeFactor(int laserIndex) const override {
    return laserIndex >= 0 && static_cast<std::size_t>(laserIndex) < income.size() ? income[static_cast<std::size_t>(laserIndex)] : 1.0f;
  }
};

/// Records "EarnMoneyFromMine", "LayerCompleted" and "FinishLevel" payloads.
class MineEventRecorder : public Vellmark::ManagerFramework::Actor<LevelManager> {
 public:
  struct Earn {
    float amount;
    int laserID;
  };
  struct Layer {
    float ratio;
    int laserID;
  };
  struct Finish {
    bool isSuccess;
    float uiDelay;
  };
  // Entries stand in the order the events came. Nothing clears them, but each Launch creates a new
  // recorder, so counts start from zero after a relaunch.
  std::vector<Earn> earned;
  std::vector<Layer> layers;
  std::vector<Finish> finished;

 protected:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  // `status` is passed on to each Listen call, so the three subscriptions are switched together.
  void MB_Listen(bool status) override {
    using Game::GlobalVariables::CustomManagerEvents;
    using Vellmark::ManagerFramework::Sub;
    LevelManager* levels = LevelManager::Instance();
    // With no level manager there is no bus to listen on, and nothing is recorded.
    if (!levels) return;
    levels->Listen(status, CustomManagerEvents::EarnMoneyFromMine, Sub<&MineEventRecorder::OnEarn>(this));
    levels->Listen(status, CustomManagerEvents::LayerCompleted, Sub<&MineEventRecorder::OnLayer>(this));
    levels->Listen(status, "FinishLevel", Sub<&MineEventRecorder::OnFinish>(this));
  }

 private:
  // The payload is positional: the amount as a float, then the firing turret as an int.
  void OnEarn(const Arguments& a) { earned.push_back({a.Get<float>(0), a.Get<int>(1)}); }
  void OnLayer(const Arguments& a) { layers.push_back({a.Get<float>(0), a.Get<int>(1)}); }
  // The delay is optional in the payload; an event carrying only the success flag is recorded with
  // 0.
  void OnFinish(const Arguments& a) { finished.push_back({a.Get<bool>(0), a.Length() > 1 ? a.Get<float>(1) : 0.0f}); }
};

/// One kind's asset.
inline std::shared_ptr<Game::MineDataSO> MineKind(float health, float earn, float idealDamage) {
  // Launch gives this one asset to all the mines it builds, so they share their starting values.
  auto kind = std::make_shared<Game::MineDataSO>();
  kind->mineProperty.health = health;
  kind->mineProperty.earn = earn;
  kind->mineProperty.idealDamage = idealDamage;
  return kind;
}

/// A mine under `layer`, with its model, collider object and label.
inline MineActor& AddMine(engine::World& w, engine::GameObject& layer, int parentIndex,
                          std::shared_ptr<Game::MineDataSO> kind, const std::string& name) {
  engine::GameObject& object = w.CreateObject(name, &layer.transform());
  auto& mine = object.AddComponent<MineActor>();
  // `kind` is taken by value, so moving it leaves the caller's pointer intact for the next mine.
  mine.mineDataSO = std::move(kind);
  mine.parentIndex = parentIndex;
  mine.model = w.CreateObject("model", &object.transform());
  // A sibling of the model, not its child, so the shrinking of a damaged model does not scale it.
  // It gets no collider shape here; a test that casts rays adds its own box.
  engine::GameObject& collider = w.CreateObject("collider", &object.transform());
  // The way back from the collider object to its mine.
  collider.AddComponent<MineActorFinder>().mineActor = mine;
  mine.modelCollider = collider;
  mine.countText = w.CreateObject("countText", &object.transform()).AddComponent<engine::Label>();
  mine.vfx_brokingParticle = w.CreateObject("vfx", &object.transform()).AddComponent<engine::ParticleSystem>();
  return mine;
}

/// A world with one group; `layout[i]` is the layer of mine i, listed in that order.
class MineField {
 public:
  explicit MineField(std::filesystem::path dir) : _dir(std::move(dir)) {}
  ~MineField() {
    // The capture is attached to the world's console, so it has to go before the world does.
    console.reset();
    world.reset();
  }

  /// Builds the scene and runs `frames` frames of 1/60 s. Mines left out of the level's
  /// list by `unlisted` are still in the group.
  void Launch(const std::vector<int>& layout, std::shared_ptr<Game::MineDataSO> kind, std::vector<float> income = {1.0f},
              std::vector<int> unlisted = {}) {
    // The old world is gone before the new one opens the same data directory.
    console.reset();
    world.reset();
    // The directory carries the stored flags from one launch to the next; the fixed seed keeps
    // runs repeatable.
    world = std::make_unique<engine::World>(engine::WorldOptions{.dataDir = _dir, .assetDir = {}, .seed = 1});
    // Attached before the scene loads, so errors logged while it is being built are captured too.
    console = std::make_unique<engine::ConsoleCapture>(world->console());
    mines.clear();
    world->LoadScene({"Mines", [&](engine::World& w) {
                        w.CreateObject("LevelManager").AddComponent<LevelManagerOverride>();
                        w.CreateObject("DataManager").AddComponent<FixedDataManager>().income = income;
                        w.CreateObject("LaserManager").AddComponent<Game::LaserManager>();
                        w.CreateObject("MineDataManager").AddComponent<Game::Managers::MineDataManager>().levelWonDelay =
                            1.5f;
                        levelActor = &w.CreateObject("Level").AddComponent<GameLevelActor>();
                        recorder = &w.CreateObject("Recorder").AddComponent<MineEventRecorder>();
                        engine::GameObject& groupObject = w.CreateObject("Group");
                        group = &groupObject.AddComponent<MineController>();
                        std::vector<engine::GameObject*> layerObjects;
                        for (std::size_t i = 0; i < layout.size(); ++i) {
                          auto l = static_cast<std::size_t>(layout[i]);
                          // A layer's object is made when its first mine needs it. For {0, 2} the
                          // list grows to three slots, but slot 1 stays null and no Layer1 exists,
                          // which is how a test gets a gap in the numbers.
                          if (layerObjects.size() <= l) layerObjects.resize(l + 1, nullptr);
                          if (!layerObjects[l]) layerObjects[l] = &w.CreateObject("Layer" + std::to_string(l), &groupObject.transform());
                          mines.push_back(&AddMine(w, *layerObjects[l], layout[i], kind, "Mine" + std::to_string(i)));
                        }
                        auto& global = w.CreateObject("GlobalMineController").AddComponent<GlobalMineController>();
                        for (std::size_t i = 0; i < mines.size(); ++i) {
                          // Leaving a mine out moves the later ones up. With mines 0, 1, 2 and
                          // `unlisted` {1}, the list holds mines 0 and 2, so mine 2 is at position
                          // 1.
                          if (std::find(unlisted.begin(), unlisted.end(), static_cast<int>(i)) == unlisted.end()) {
                            global.mineActors.emplace_back(mines[i]);
                          }
                        }
                      }});
    // Filled in by the scene function above, which must therefore have run by the time LoadScene
    // returns.
    LevelManager::Instance()->levelActor = *levelActor;
    // One frame passes before InitLevel is published and three after it, so a test takes over four
    // frames of 1/60 s into the scene.
    Frames(1);
    LevelManager::Instance()->_Bus().Publish("InitLevel", {});
    Frames(3);
  }
  // `dt` is the length of each step, not the total: Frames(1, 0.1f) is a single long step,
  // Frames(6) is six short ones.
  void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) world->Step(dt);
  }
  // Needs a launched world, since the manager is looked up through its instance.
  MineData* Data() const { return Game::Managers::MineDataManager::Instance()->mineData(); }
  std::string Stored() const {
    // The stored text itself, so a test can tell what was saved from what is only in memory.
    return world->settings().GetString("__ENTITY(MineData)#default");
  }
  // Both parts must be off; a mine with only its model or only its collider switched off does not
  // count as hidden.
  bool Hidden(const MineActor& mine) const { return !mine.model->ActiveSelf() && !mine.modelCollider->ActiveSelf(); }

  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::ConsoleCapture> console;
  // Indexed as in `layout`, unlisted mines included. The world owns the mines; these pointers do
  // not.
  std::vector<MineActor*> mines;
  MineController* group = nullptr;
  MineEventRecorder* recorder = nullptr;
  GameLevelActor* levelActor = nullptr;

 private:
  // A field with a fresh directory is a first run; reusing one brings back its broken mines.
  std::filesystem::path _dir;
};

}  // namespace qbtest
