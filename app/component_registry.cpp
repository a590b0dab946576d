#include "app/component_registry.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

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
#include "game/presentation/celebration_actor.h"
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
    const auto* kind = mine->mineDataSO.get();
    if (!kind) {
      report.Error(mine->gameObject(), "MineActor.mineDataSO", "missing");
    } else if (!(kind->mineProperty.health > 0) || !(kind->mineProperty.idealDamage > 0)) {
      report.Error(mine->gameObject(), "MineActor.mineDataSO", "a mine kind needs health and idealDamage above 0");
    }
  }
  for (GlobalMineController* global : AllOf<GlobalMineController>(roots)) {
    std::vector<MineActor*> listed;
    for (std::size_t i = 0; i < global->mineActors.size(); ++i) {
      MineActor* mine = global->mineActors[i].Get();
      if (!mine) {
        report.Error(global->gameObject(), fmt::format("GlobalMineController.mineActors[{}]", i), "missing");
      } else if (std::find(listed.begin(), listed.end(), mine) != listed.end()) {
        report.Error(global->gameObject(), fmt::format("GlobalMineController.mineActors[{}]", i),
                     fmt::format("\"{}\" is listed twice", CheckReport::PathOf(mine->gameObject())));
      } else {
        listed.push_back(mine);
      }
    }
    for (MineActor* mine : global->transform().Root().gameObject().GetComponentsInChildren<MineActor>(true)) {
      if (std::find(listed.begin(), listed.end(), mine) == listed.end()) {
        report.Error(global->gameObject(), "GlobalMineController.mineActors",
                     fmt::format("\"{}\" is not listed", CheckReport::PathOf(mine->gameObject())));
      }
    }
  }
}

// Every kind the game asks the pool for has an entry; projectiles come last, since the pool
// fills the last entry at start.
void CheckPool(std::span<GameObject* const> roots, CheckReport& report) {
  for (Game::PoolManager* pool : AllOf<Game::PoolManager>(roots)) {
    const auto& entries = pool->CreatablePoolItems;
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

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void RunChecks(std::span<GameObject* const> roots, const std::string& file, engine::SceneErrors& errors) {
  CheckReport report(file);
  for (const engine::TreeCheck& check : GameTypes().Checks()) check(roots, report);
  errors.insert(errors.end(), report.Errors().begin(), report.Errors().end());
}

std::vector<GameObject*> RootsOf(engine::World& world) {
  std::vector<GameObject*> roots;
  for (engine::Component* c : world.FindObjectsOfType<engine::Component>(true)) {
    GameObject* root = &c->transform().Root().gameObject();
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  }
  return roots;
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
  r.AddComponent<Game::CelebrationActor>("CelebrationActor");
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

std::optional<engine::SceneDef> LoadCheckedScene(engine::AssetDatabase& database, std::string_view path,
                                                 engine::SceneErrors& errors) {
  std::optional<engine::SceneDef> scene = database.LoadScene(path);
  if (!scene) return std::nullopt;
  // The rules run inside the build, before any component wakes; a broken tree stays asleep.
  return engine::SceneDef{scene->name, [build = scene->build, file = std::string(path), &errors](engine::World& world) {
                            build(world);
                            std::vector<GameObject*> roots = RootsOf(world);
                            const std::size_t before = errors.size();
                            RunChecks(roots, file, errors);
                            if (errors.size() != before) {
                              for (GameObject* root : roots) root->SetActive(false);
                            }
                          }};
}

engine::SceneErrors ValidateAssets(const std::filesystem::path& dir) {
  engine::SceneErrors errors;
  std::vector<std::string> files;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    const std::string relative = std::filesystem::relative(it->path(), dir).generic_string();
    // Input scripts are no scene data; the configuration asset is read on its own below.
    if (relative.starts_with("input/") || relative.starts_with("resources/")) continue;
    files.push_back(relative);
  }
  if (ec) errors.push_back({dir.string(), "", "", fmt::format("cannot list the folder: {}", ec.message())});
  std::sort(files.begin(), files.end());

  engine::AssetDatabase database(dir, GameTypes());
  for (const std::string& file : files) {
    const std::size_t before = database.Errors().size();
    nlohmann::json json = nlohmann::json::parse(ReadFile(dir / file), nullptr, false);
    const bool isScene = json.is_object() && json.contains("scene");
    const bool isPrefab = json.is_object() && json.contains("prefab");
    if (isScene) {
      if (auto scene = database.LoadScene(file)) {
        engine::World world;
        world.LoadScene({scene->name, [&](engine::World& w) {
                           scene->build(w);
                           std::vector<GameObject*> roots = RootsOf(w);
                           RunChecks(roots, file, errors);
                           // Checking only: nothing of the scene wakes.
                           for (GameObject* root : roots) root->SetActive(false);
                         }});
      }
    } else if (isPrefab) {
      if (const engine::Prefab* prefab = database.LoadPrefab(file)) {
        engine::World world;
        world.Instantiate(engine::Prefab{prefab->name, [&](GameObject& root) {
                                           prefab->build(root);
                                           GameObject* roots[] = {&root};
                                           RunChecks(roots, file, errors);
                                           root.SetActive(false);
                                         }});
      }
    } else {
      std::string error;
      if (!database.LoadAsset(file, std::type_index(typeid(void)), error) && database.Errors().size() == before &&
          !error.starts_with("asset")) {
        errors.push_back({file, "", "", error});
      }
    }
    errors.insert(errors.end(), database.Errors().begin() + static_cast<std::ptrdiff_t>(before), database.Errors().end());
  }

  const std::filesystem::path config = dir / "resources" / "GameBase" / "gameBaseConfig.json";
  Config::GameBaseConfig values;
  if (auto status = engine::FromJsonText(values, ReadFile(config)); !status) {
    errors.push_back({"resources/GameBase/gameBaseConfig.json", "", "", status.error});
  }
  return errors;
}

}  // namespace app
