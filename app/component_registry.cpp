#include "app/component_registry.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/debug_level_keys.h"
#include "framework/game_base_config.h"
#include "game/common/registration.h"
#include "game/economy/registration.h"
#include "game/lasers/registration.h"
#include "game/mines/registration.h"
#include "game/presentation/registration.h"
#include "platform/json_record.h"
#include "platform/scene/engine_types.h"
#include "platform/world.h"
#include "shell/registration.h"

namespace app {

namespace {

using engine::CheckReport;
using engine::GameObject;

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
  engine::RegisterEngineTypes(r);
  Vellmark::Managers::RegisterShellTypes(r);
  r.AddComponent<DebugLevelKeys>("DebugLevelKeys");
  Game::RegisterCommonTypes(r);
  Game::RegisterLaserTypes(r);
  Game::RegisterMineTypes(r);
  Game::RegisterEconomyTypes(r);
  Game::RegisterPresentationTypes(r);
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
