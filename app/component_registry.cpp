#include "app/component_registry.h"

#include <algorithm>
#include <limits>
#include <set>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/debug_level_keys.h"
#include "framework/game_base_config.h"
#include "game/common/level_manager_override.h"
#include "game/common/pool_item_types.h"
#include "game/common/pool_manager.h"
#include "game/common/trigger_enter_helper.h"
#include "game/common/trigger_exit_helper.h"
#include "game/economy/data_manager.h"
#include "game/economy/unlock_menu_actor.h"
#include "game/economy/upgrade_menu_actor.h"
#include "game/economy/upgrade_menu_controller.h"
#include "game/economy/upgrade_data.h"
#include "game/economy/upgrade_types.h"
#include "game/lasers/ball_actor.h"
#include "game/lasers/laser_actor.h"
#include "game/lasers/laser_attack_actor.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "game/lasers/laser_movement_actor.h"
#include "game/lasers/laser_property.h"
#include "game/lasers/unlock_laser_canvas_actor.h"
#include "game/mines/global_mine_controller.h"
#include "game/mines/mine_actor.h"
#include "game/mines/mine_actor_finder.h"
#include "game/mines/mine_builder.h"
#include "game/mines/mine_controller.h"
#include "game/mines/mine_data_manager.h"
#include "game/mines/mine_particle_actor.h"
#include "game/mines/mine_property.h"
#include "game/mines/mine_types.h"
#include "game/presentation/camera_controller.h"
#include "game/presentation/combo_ui_actor.h"
#include "game/presentation/earn_money_text_indicator_actor.h"
#include "game/presentation/game_ui_actor.h"
#include "game/presentation/joystick.h"
#include "game/presentation/joystick_combo_controller.h"
#include "game/presentation/look_at_camera_actor.h"
#include "game/presentation/particle_event_helper.h"
#include "game/presentation/settings_menu_actor.h"
#include "game/presentation/sound_cues.h"
#include "game/presentation/swipe_controller.h"
#include "platform/json_record.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/skybox.h"
#include "platform/render/virtual_camera.h"
#include "platform/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "shell/analytics_manager.h"
#include "shell/game_manager.h"
#include "shell/sound_manager.h"
#include "shell/ui_actor.h"
#include "shell/vibration_manager.h"

// Enumerator names the scene files use.
template <>
struct engine::EnumTable<Game::MineTypes> {
  using E = Game::MineTypes;
  static constexpr EnumEntry<E> kEntries[] = {{"Gold", E::Gold},         {"Emerald", E::Emerald}, {"Ruby", E::Ruby},
                                              {"Amethyst", E::Amethyst}, {"Sapphire", E::Sapphire}, {"Epic", E::Epic},
                                              {"Obsidien", E::Obsidien}, {"Visible", E::Visible}};
};
template <>
struct engine::EnumTable<Game::PoolItemTypes> {
  using E = Game::PoolItemTypes;
  static constexpr EnumEntry<E> kEntries[] = {{"MineHitParticle", E::MineHitParticle},
                                              {"MineBrokeParticle", E::MineBrokeParticle},
                                              {"MineCollectedMoneyParticle", E::MineCollectedMoneyParticle},
                                              {"MineEarnMoneyText", E::MineEarnMoneyText},
                                              {"Ball", E::Ball}};
};
template <>
struct engine::EnumTable<Game::UpgradeTypes> {
  using E = Game::UpgradeTypes;
  static constexpr EnumEntry<E> kEntries[] = {{"Income", E::Income},
                                              {"Power", E::Power},
                                              {"AttackCapacity", E::AttackCapacity},
                                              {"TurnSpeed", E::TurnSpeed},
                                              {"FireRate", E::FireRate}};
};
template <>
struct engine::EnumTable<Game::AxisOptions> {
  using E = Game::AxisOptions;
  static constexpr EnumEntry<E> kEntries[] = {{"Both", E::Both}, {"Horizontal", E::Horizontal}, {"Vertical", E::Vertical}};
};
template <>
struct engine::EnumTable<Vellmark::Managers::OnOffSwitch> {
  using E = Vellmark::Managers::OnOffSwitch;
  static constexpr EnumEntry<E> kEntries[] = {{"Off", E::Off}, {"On", E::On}};
};

namespace app {

namespace {

using engine::CheckReport;
using engine::FieldReader;
using engine::GameObject;
using namespace Game::Scripts::Actors::Mine;

// Bounds on counts, so that a level or a pool entry cannot make start-up endless.
constexpr int kMaxSpawnCount = 1000;
constexpr std::size_t kMaxMinesPerLevel = 10000;

template <class T>
std::vector<T*> AllOf(std::span<GameObject* const> roots) {
  std::vector<T*> out;
  for (GameObject* root : roots) {
    for (T* found : root->GetComponentsInChildren<T>(true)) out.push_back(found);
  }
  return out;
}

// Turrets are numbered 0 … n − 1 in any order, and each number has its virtual camera.
void CheckLaserIds(std::span<GameObject* const> roots, CheckReport& report) {
  auto helpers = AllOf<Game::LaserComponentsHelper>(roots);
  if (helpers.empty()) return;
  std::vector<int> seen(helpers.size(), 0);
  for (Game::LaserComponentsHelper* helper : helpers) {
    const int id = helper->LaserID;
    if (id < 0 || static_cast<std::size_t>(id) >= helpers.size()) {
      report.Error(helper->gameObject(), "LaserComponentsHelper.LaserID",
                   fmt::format("{} is outside 0..{} for {} turrets", id, helpers.size() - 1, helpers.size()));
    } else if (seen[static_cast<std::size_t>(id)]++) {
      report.Error(helper->gameObject(), "LaserComponentsHelper.LaserID", fmt::format("{} is used twice", id));
    }
    if (!helper->laserDataSO) report.Error(helper->gameObject(), "LaserComponentsHelper.laserDataSO", "missing");
  }
  for (Game::CameraController* cameras : AllOf<Game::CameraController>(roots)) {
    if (cameras->virtualCameras.size() != helpers.size()) {
      report.Error(cameras->gameObject(), "CameraController.virtualCameras",
                   fmt::format("{} cameras for {} turrets", cameras->virtualCameras.size(), helpers.size()));
    }
    for (std::size_t i = 0; i < cameras->virtualCameras.size(); ++i) {
      if (!cameras->virtualCameras[i]) {
        report.Error(cameras->gameObject(), fmt::format("CameraController.virtualCameras[{}]", i), "missing");
      }
    }
  }
}

// Each mine is listed once by its level and sits two levels below its group.
void CheckMines(std::span<GameObject* const> roots, CheckReport& report) {
  auto mines = AllOf<MineActor>(roots);
  // A mine's own template stands alone; placement matters once a level lists its mines.
  const bool inLevel = !AllOf<GlobalMineController>(roots).empty();
  for (MineActor* mine : mines) {
    const engine::Transform* layer = mine->transform().Parent();
    const engine::Transform* group = layer ? layer->Parent() : nullptr;
    if (inLevel && (!group || !group->gameObject().GetComponent<MineController>())) {
      report.Error(mine->gameObject(), "", "a mine must sit two levels below a MineController");
    }
    // The kind's own values are checked on its asset, once.
    if (!mine->mineDataSO) report.Error(mine->gameObject(), "MineActor.mineDataSO", "missing");
  }
  for (GlobalMineController* global : AllOf<GlobalMineController>(roots)) {
    if (global->mineActors.size() > kMaxMinesPerLevel) {
      report.Error(global->gameObject(), "GlobalMineController.mineActors",
                   fmt::format("{} mines; a level holds at most {}", global->mineActors.size(), kMaxMinesPerLevel));
      continue;
    }
    std::unordered_set<const MineActor*> listed;
    for (std::size_t i = 0; i < global->mineActors.size(); ++i) {
      MineActor* mine = global->mineActors[i].Get();
      if (!mine) {
        report.Error(global->gameObject(), fmt::format("GlobalMineController.mineActors[{}]", i), "missing");
      } else if (!listed.insert(mine).second) {
        report.Error(global->gameObject(), fmt::format("GlobalMineController.mineActors[{}]", i),
                     fmt::format("\"{}\" is listed twice", CheckReport::PathOf(mine->gameObject())));
      }
    }
    for (MineActor* mine : global->transform().Root().gameObject().GetComponentsInChildren<MineActor>(true)) {
      if (!listed.contains(mine)) {
        report.Error(global->gameObject(), "GlobalMineController.mineActors",
                     fmt::format("\"{}\" is not listed", CheckReport::PathOf(mine->gameObject())));
      }
    }
  }
}

// A kind's values: money flows from them, so none may make it negative or endless.
void CheckMineKind(const Game::MineDataSO& kind, engine::AssetReport& report) {
  const Game::MineProperty& p = kind.mineProperty;
  if (!(p.health > 0)) report.Error("mineProperty.health", "must be above 0");
  if (!(p.idealDamage > 0)) report.Error("mineProperty.idealDamage", "must be above 0");
  // A whole mine at the highest income level still pays a finite amount.
  const float maxEarn = std::numeric_limits<float>::max() / Game::UpgradeData::IncomePerCostFactor.back();
  if (!(p.earn >= 0)) {
    report.Error("mineProperty.earn", "must be 0 or above");
  } else if (p.earn > maxEarn) {
    report.Error("mineProperty.earn", fmt::format("must be at most {:g}", maxEarn));
  }
}

void CheckLaserTuning(const Game::LaserDataSO& tuning, engine::AssetReport& report) {
  if (tuning.laserProperty.attackPower < 0) report.Error("laserProperty.attackPower", "must be 0 or above");
}

// Every kind the game asks the pool for has an entry; projectiles come last, since the pool
// fills the last entry at start.
void CheckPool(std::span<GameObject* const> roots, CheckReport& report) {
  for (Game::PoolManager* pool : AllOf<Game::PoolManager>(roots)) {
    const auto& entries = pool->CreatablePoolItems;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].SpawnCount < 0 || entries[i].SpawnCount > kMaxSpawnCount) {
        report.Error(pool->gameObject(), fmt::format("PoolManager.CreatablePoolItems[{}].SpawnCount", i),
                     fmt::format("{} is outside 0..{}", entries[i].SpawnCount, kMaxSpawnCount));
      }
    }
    for (const auto& entry : engine::EnumTable<Game::PoolItemTypes>::kEntries) {
      auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.PoolItemType == entry.value; });
      if (it == entries.end()) {
        report.Error(pool->gameObject(), "PoolManager.CreatablePoolItems", fmt::format("no entry for {}", entry.name));
      } else if (!it->Prefab.build) {
        report.Error(pool->gameObject(),
                     fmt::format("PoolManager.CreatablePoolItems[{}].Prefab", it - entries.begin()), "missing");
      }
    }
    if (!entries.empty() && entries.back().PoolItemType != Game::PoolItemTypes::Ball) {
      report.Error(pool->gameObject(), "PoolManager.CreatablePoolItems", "the projectile entry (Ball) must be last");
    }
  }
}

void CheckColors(std::span<GameObject* const> roots, CheckReport& report) {
  for (Game::LaserAttackActor* attack : AllOf<Game::LaserAttackActor>(roots)) {
    const Game::LaserComponentsHelper* helper = attack->laserComponentsHelper.Get();
    if (attack->normalLaserColors.empty()) {
      report.Error(attack->gameObject(), "LaserAttackActor.normalLaserColors", "empty");
    }
    if (!helper) continue;
    if (helper->upgradeColors.empty()) {
      report.Error(helper->gameObject(), "LaserComponentsHelper.upgradeColors", "empty");
    } else if (attack->normalLaserColors.size() < helper->upgradeColors.size()) {
      report.Error(attack->gameObject(), "LaserAttackActor.normalLaserColors",
                   fmt::format("{} colours for {} upgrade colours", attack->normalLaserColors.size(),
                               helper->upgradeColors.size()));
    }
  }
}

void CheckComboRing(std::span<GameObject* const> roots, CheckReport& report) {
  for (Game::JoystickComboController* combo : AllOf<Game::JoystickComboController>(roots)) {
    std::vector<int> indices;
    for (const auto& node : combo->nodes) indices.push_back(node.index);
    std::sort(indices.begin(), indices.end());
    bool ring = !indices.empty();
    for (std::size_t i = 0; i < indices.size(); ++i) ring = ring && indices[i] == static_cast<int>(i);
    if (!ring) {
      report.Error(combo->gameObject(), "JoystickComboController.nodes",
                   fmt::format("the ring's indices must be 0..n-1, each once ({} nodes)", combo->nodes.size()));
    }
    if (!combo->joystick) report.Error(combo->gameObject(), "JoystickComboController.joystick", "missing");
  }
}

// The renderer's materials sit behind setters, so its field goes through a copy.
template <class R>
void RendererFields(R& renderer, FieldReader& reader) {
  std::vector<engine::MaterialPtr> materials = renderer.SharedMaterials();
  reader("materials", materials);
  renderer.SetSharedMaterials(std::move(materials));
  if constexpr (!std::is_same_v<R, engine::Renderer>) renderer.EditorFields(reader);
}


}  // namespace

void RegisterTypes(engine::TypeRegistry& r) {
  using namespace Vellmark::Managers;
  // Engine
  r.AddComponent<engine::Camera>("Camera");
  r.AddComponent<engine::Skybox>("Skybox");
  r.AddComponent<engine::MeshFilter>("MeshFilter");
  r.AddComponent<engine::Renderer>("Renderer", &RendererFields<engine::Renderer>);
  r.AddComponent<engine::ParticleSystem>("ParticleSystem", &RendererFields<engine::ParticleSystem>);
  r.AddComponent<engine::LineRenderer>("LineRenderer", &RendererFields<engine::LineRenderer>);
  r.AddComponent<engine::VirtualCamera>("VirtualCamera");
  r.AddComponent<engine::Canvas>("Canvas");
  r.AddComponent<engine::RectTransform>("RectTransform");
  r.AddComponent<engine::Image>("Image");
  r.AddComponent<engine::Label>("Label");
  r.AddComponent<engine::Button>("Button");
  r.AddComponent<engine::EventSystem>("EventSystem");
  r.AddComponent<engine::Rigidbody>("Rigidbody");
  r.AddComponent<engine::BoxCollider>("BoxCollider");
  r.AddComponent<engine::SphereCollider>("SphereCollider");
  r.AddAsset<engine::Material>("Material");
  // Shell
  r.AddComponent<GameManager>("GameManager");
  r.AddComponent<LevelManagerOverride>("LevelManagerOverride");
  r.AddComponent<AnalyticsManager>("AnalyticsManager");
  r.AddComponent<VibrationManager>("VibrationManager");
  r.AddComponent<Vellmark::Managers::SoundManager>("SoundManager");
  r.AddComponent<Vellmark::Actors::UiActor>("UiActor");
  r.AddComponent<GameLevelActor>("GameLevelActor");
  r.AddComponent<DebugLevelKeys>("DebugLevelKeys");
  r.AddAsset<GameLevel, Level>("GameLevel");
  // Lasers
  r.AddComponent<Game::LaserManager>("LaserManager");
  r.AddComponent<Game::LaserComponentsHelper>("LaserComponentsHelper");
  r.AddComponent<Game::LaserActor>("LaserActor");
  r.AddComponent<Game::LaserMovementActor>("LaserMovementActor");
  r.AddComponent<Game::LaserAttackActor>("LaserAttackActor");
  r.AddComponent<Game::Scripts::Actors::Laser::UnlockLaserCanvasActor>("UnlockLaserCanvasActor");
  r.AddComponent<Game::Scripts::Actors::Ball::BallActor>("BallActor");
  r.AddAsset<Game::LaserDataSO>("LaserDataSO");
  // Mines
  r.AddComponent<Game::Managers::MineDataManager>("MineDataManager");
  r.AddComponent<GlobalMineController>("GlobalMineController");
  r.AddComponent<MineController>("MineController");
  r.AddComponent<MineActor>("MineActor");
  r.AddComponent<MineActorFinder>("MineActorFinder");
  r.AddComponent<MineBuilder>("MineBuilder");
  r.AddComponent<MineParticleActor>("MineParticleActor");
  r.AddComponent<MineBrokeParticleActor>("MineBrokeParticleActor");
  r.AddComponent<MineCollectedMoneyParticleActor>("MineCollectedMoneyParticleActor");
  r.AddAsset<Game::MineDataSO>("MineDataSO");
  // Economy
  r.AddComponent<Game::Managers::DataManager>("DataManager");
  r.AddComponent<Game::UpgradeMenuActor>("UpgradeMenuActor");
  r.AddComponent<Game::UpgradeMenuController>("UpgradeMenuController");
  r.AddComponent<Game::Actors::UnlockMenuActor>("UnlockMenuActor");
  // Presentation
  r.AddComponent<Game::GameUiActor>("GameUiActor", [](Game::GameUiActor& ui, FieldReader& reader) {
    ui.UiActor::EditorFields(reader);
    ui.EditorFields(reader);
  });
  r.AddComponent<Game::ComboUiActor>("ComboUiActor");
  r.AddComponent<Game::SoundCues>("SoundCues");
  r.AddComponent<Game::SettingsMenuActor>("SettingsMenuActor");
  r.AddComponent<Game::EarnMoneyTextIndicatorActor>("EarnMoneyTextIndicatorActor");
  r.AddComponent<Game::FixedJoystick>("FixedJoystick");
  r.AddComponent<Game::JoystickComboController>("JoystickComboController");
  r.AddComponent<Game::CameraController>("CameraController");
  r.AddComponent<Game::CameraTargetSetter>("CameraTargetSetter");
  r.AddComponent<Game::LookAtCameraActor>("LookAtCameraActor");
  r.AddComponent<Game::PoolManager>("PoolManager");
  r.AddComponent<Game::SwipeController>("SwipeController");
  r.AddComponent<Game::TriggerEnterHelper>("TriggerEnterHelper");
  r.AddComponent<Game::ParticleEventHelper>("ParticleEventHelper");
  r.AddComponent<Game::TriggerExitHelper>("TriggerExitHelper");

  r.AddAssetRule(&CheckMineKind);
  r.AddAssetRule(&CheckLaserTuning);
  r.AddCheck(&CheckLaserIds);
  r.AddCheck(&CheckMines);
  r.AddCheck(&CheckPool);
  r.AddCheck(&CheckColors);
  r.AddCheck(&CheckComboRing);
}

const engine::TypeRegistry& GameTypes() {
  static const engine::TypeRegistry registry = [] {
    engine::TypeRegistry made;
    RegisterTypes(made);
    return made;
  }();
  return registry;
}

}  // namespace app
