/*
 * Builds a world in which turrets can fire, then lets tests step it and look at the projectiles.
 * OpenFiring drops the previous world, runs the base scene's Build followed by BuildFiring, and
 * steps the frames that delayed starts need. The flags and counts at the end of the class are read
 * during that build, so a change to them takes effect at the next OpenFiring. The raw pointers
 * collected on the way belong to the world and must not be used after Close.
 */
#pragma once
// The turret scene with firing: a pool of projectiles, a muzzle and a firing part on every
// turret, a combo detector, and optionally a mine in front of each muzzle.

#include <memory>
#include <vector>

#include "game/common/pool_manager.h"
#include "game/lasers/ball_actor.h"
#include "game/lasers/laser_attack_actor.h"
#include "game/mines/global_mine_controller.h"
#include "game/mines/mine_data_manager.h"
#include "game/presentation/joystick_combo_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderer.h"
#include "tests/game/lasers/turret_scene.h"
#include "tests/game/mines/mine_fixture.h"

namespace qbtest {

using Game::Scripts::Actors::Ball::BallActor;

/// A projectile template: trigger sphere, body without gravity, a model child.
inline engine::Prefab BallTemplate() {
  // The lambda builds one projectile on the root it is given, so no two share a body, collider or
  // model.
  return {"Ball", [](engine::GameObject& root) {
            auto& body = root.AddComponent<engine::Rigidbody>();
            body.useGravity = false;
            auto& sphere = root.AddComponent<engine::SphereCollider>();
            sphere.isTrigger = true;
            sphere.radius = 0.1f;
            auto& ball = root.AddComponent<BallActor>();
            ball.model = root.world().CreateObject("model", &root.transform());
          }};
}

class FiringScene : public TurretScene {
 protected:
  /// Opens the scene; with `mines`, a block of `mineHealth` stands 3 m in front of each muzzle.
  void OpenFiring(bool mines = false, float mineHealth = 1e6f) {
    // Goes first so that a test can open several scenes in a row; the pointers cleared next refer
    // to objects of the world that ends here.
    Close();
    attacks.clear();
    mineActors.clear();
    // The folder is the same for the whole test, so settings stored in one world are there in the
    // next. The fixed seed keeps random draws repeatable.
    world = std::make_unique<engine::World>(engine::WorldOptions{.dataDir = temp.path(), .assetDir = {}, .seed = 7});
    // Created before the scene loads, so that errors logged while it is being built are caught
    // too.
    console = std::make_unique<engine::ConsoleCapture>(world->console());
    // The lambda holds the parameters by reference and must therefore have run before this method
    // returns.
    world->LoadScene({"Main", [&](engine::World& w) {
                        Build(w);
                        BuildFiring(w, mines, mineHealth);
                      }});
    // Four frames are about 0.067 s, longer than the latest delayed start of 0.02 s.
    Frames(4);
  }
  void TearDown() override { Close(); }
  /// Ends the world (the console capture first), as quitting does.
  void Close() {
    // The capture was made on the world's console, so it has to let go while that console still
    // exists.
    console.reset();
    world.reset();
  }

  // Needs Build to have run on the same world, since it looks up the turrets by name and uses the
  // result unchecked.
  void BuildFiring(engine::World& w, bool mines, float mineHealth) {
    engine::GameObject& container = w.CreateObject("Pool");
    auto& pool = w.CreateObject("PoolManager").AddComponent<Game::PoolManager>();
    // With noBallEntry the single entry is filed under another type and creates nothing, so a
    // request for a Ball finds no entry.
    pool.CreatablePoolItems = {{noBallEntry ? Game::PoolItemTypes::MineHitParticle : Game::PoolItemTypes::Ball,
                                BallTemplate(), noBallEntry ? 0 : initialBalls, container}};
    w.CreateObject("MineDataManager").AddComponent<Game::Managers::MineDataManager>();
    if (withCombo) w.CreateObject("Combo").AddComponent<Game::JoystickComboController>();
    recorder = &w.CreateObject("Recorder").AddComponent<MineEventRecorder>();
    // Stays null without mines, and the turret loop takes that as the sign to place no block.
    engine::GameObject* layer = nullptr;
    if (mines) {
      engine::GameObject& group = w.CreateObject("Group");
      group.AddComponent<MineController>();
      layer = &w.CreateObject("Layer0", &group.transform());
    }
    auto kind = MineKind(mineHealth, 10, 50);
    auto& global = w.CreateObject("GlobalMineController").AddComponent<GlobalMineController>();
    for (int id = 0; id < turretCount; ++id) {
      engine::GameObject& root = *w.Find(fmt::format("Laser_{}", id));
      engine::GameObject& mount = muzzleOnBody ? root.transform().Find("Body")->gameObject() : root;
      engine::GameObject& muzzle = w.CreateObject("Muzzle", &mount.transform());
      // The muzzle is 0.5 ahead of the turret and the block below 3.5, which leaves the 3 m
      // between them.
      muzzle.transform().SetLocalPosition({0.0f, 0.0f, 0.5f});
      auto& beam = w.CreateObject("Beam", &root.transform()).AddComponent<engine::LineRenderer>();
      beam.SetSharedMaterial(shared);
      auto& attack = root.AddComponent<Game::LaserAttackActor>();
      attack.laserLineRenderer = beam;
      attack.laserComponentsHelper = root.GetComponent<Game::LaserComponentsHelper>();
      attack.laserStartTransform = muzzle;
      attack.normalLaserColors = colors;
      // The helper and the attack part refer to each other, so both directions are wired here.
      root.GetComponent<Game::LaserComponentsHelper>()->LaserAttackActor = attack;
      attacks.push_back(&attack);
      if (layer) {
        MineActor& mine = AddMine(w, *layer, 0, kind, fmt::format("Mine{}", id));
        mine.transform().SetPosition(root.transform().Position() + glm::vec3(0.0f, 0.0f, 3.5f));
        // Gives the block a shape that the projectile's trigger sphere can meet.
        mine.modelCollider->AddComponent<engine::BoxCollider>();
        global.mineActors.emplace_back(mine);
        mineActors.push_back(&mine);
      }
    }
  }

  Game::PoolManager& Pool() { return *Game::PoolManager::Instance(); }
  // Lists free and busy projectiles alike. An item of another class would leave a null entry,
  // which InFlight skips.
  std::vector<BallActor*> Balls() {
    std::vector<BallActor*> out;
    for (Game::IPoolItem* item : Pool().Items(Game::PoolItemTypes::Ball)) out.push_back(dynamic_cast<BallActor*>(item));
    return out;
  }
  int InFlight() {
    int n = 0;
    for (BallActor* b : Balls()) n += b && !b->IsAvailable();
    return n;
  }
  // Unlike Frames, which is fixed at 1/60 s, the caller picks the frame time.
  void Steps(int n, float dt) {
    for (int i = 0; i < n; ++i) world->Step(dt);
  }

  // Zero makes the pool create each projectile on demand, so that whatever exists was fired.
  int initialBalls = 4;
  /// The beam material every turret's line starts from.
  engine::MaterialPtr shared = std::make_shared<engine::Material>("Beam");
  bool withCombo = true;
  bool noBallEntry = false;
  /// Mounts each muzzle on the turning body, as the shipped turrets have it.
  bool muzzleOnBody = false;
  // Indexed by turret number, as is mineActors when mines are asked for.
  std::vector<Game::LaserAttackActor*> attacks;
  std::vector<MineActor*> mineActors;
  MineEventRecorder* recorder = nullptr;
  std::unique_ptr<engine::ConsoleCapture> console;
};

}  // namespace qbtest
