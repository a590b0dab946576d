/*
 * Builds the asset files into throwaway worlds, runs the registered tree checks over the objects
 * that result, and gathers the faults in one list. Scenes and templates meet in RunChecks, which
 * is called from inside the build callback, while the tree exists but before its roots are
 * switched off. A scene also leads to the level templates its level managers hold, so one broken
 * template can fail the scene that uses it. Functions append to the caller's list and compare its
 * size before and after to tell whether their own part added a fault. The folder check picks the
 * route for a file by its top-level JSON key and drops repeated faults last.
 */
#include "app/asset_validation.h"

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/component_registry.h"
#include "framework/game_base_config.h"
#include "platform/file_read.h"
#include "platform/json_record.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"

namespace app {

namespace {

using engine::GameObject;

// Each call fills a report of its own, tied to `file`, and appends it, so faults from earlier
// calls stay in `errors`.
void RunChecks(std::span<GameObject* const> roots, const std::string& file, engine::SceneErrors& errors) {
  engine::CheckReport report(file);
  for (const engine::TreeCheck& check : GameTypes().Checks()) check(roots, report);
  errors.insert(errors.end(), report.Errors().begin(), report.Errors().end());
}

// Reaches the roots by climbing from each component found, so a tree without any component is not
// in the result. Many components share a root; the search before the push keeps one entry for
// each, in the order first met.
std::vector<GameObject*> RootsOf(engine::World& world) {
  std::vector<GameObject*> roots;
  for (engine::Component* c : world.FindObjectsOfType<engine::Component>(true)) {
    GameObject* root = &c->transform().Root().gameObject();
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  }
  return roots;
}

// Builds `prefab` alone in a scratch world and checks it; nothing of it wakes.
void CheckTemplate(const engine::Prefab& prefab, const std::string& file, engine::SceneErrors& errors) {
  engine::World world;
  // The wrapper prefab keeps the name but puts the checks inside the build step. The order
  // matters: build, check the finished tree, then switch the root off before Instantiate gets
  // control back. The lambda holds references to the arguments, which outlive this call.
  world.Instantiate(engine::Prefab{prefab.name, [&](GameObject& root) {
                                     prefab.build(root);
                                     GameObject* roots[] = {&root};
                                     RunChecks(roots, file, errors);
                                     root.SetActive(false);
                                   }});
}

// The levels a level manager can create: there must be one, and each must keep the rules.
void CheckLevels(const Vellmark::Managers::LevelManager& manager, engine::SceneErrors& errors,
                 std::set<std::string>& checked) {
  const engine::GameObject& owner = manager.gameObject();
  const std::string object = engine::CheckReport::PathOf(owner);
  // The names are paired with the lists to form the field text: a null second entry of
  // orderedLevels is reported as "LevelManager.orderedLevels[1]".
  const std::pair<const char*, const Vellmark::Managers::LevelList*> lists[] = {
      {"tutorialLevels", &manager.tutorialLevels},
      {"orderedLevels", &manager.orderedLevels},
      {"randomLevels", &manager.randomLevels}};
  // Turns true only at an entry that has a build function; null entries and levels without a
  // template do not count as playable.
  bool any = false;
  for (const auto& [name, list] : lists) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string field = fmt::format("LevelManager.{}[{}]", name, i);
      const Vellmark::Managers::Level* level = (*list)[i].get();
      if (!level) {
        // The file is left empty here because this function does not know the scene's path;
        // LoadCheckedScene fills it in afterwards.
        errors.push_back({"", object, field, "missing"});
        continue;
      }
      if (!level->prefab_Level.build) {
        errors.push_back({"", object, field + ".prefab_Level", "missing"});
        continue;
      }
      any = true;
      const std::string& file = level->prefab_Level.file;
      // A template is known by its file, or by its name when it has no file. insert().second is
      // true only the first time, so a level listed in several lists, or by several managers of
      // the scene, is built and checked once.
      if (checked.insert(file.empty() ? level->prefab_Level.name : file).second) {
        CheckTemplate(level->prefab_Level, file, errors);
      }
    }
  }
  if (!any) errors.push_back({"", object, "LevelManager", "no level to play: every level list is empty"});
}

}  // namespace

std::optional<engine::SceneDef> LoadCheckedScene(engine::AssetDatabase& database, std::string_view path,
                                                 engine::SceneErrors& errors) {
  std::optional<engine::SceneDef> scene = database.LoadScene(path);
  // Nothing is added to `errors` on this path; the reasons are in the database's own list.
  if (!scene) return std::nullopt;
  // The list may already hold faults of other files, so success is judged by growth: entering with
  // 3 and leaving with 3 returns the scene, leaving with 4 returns nothing.
  const std::size_t before = errors.size();
  {
    engine::World world;
    world.LoadScene({scene->name, [&](engine::World& w) {
                       scene->build(w);
                       // The roots can be collected only after the build has made the tree, and
                       // the same list is used below to switch them off.
                       std::vector<GameObject*> roots = RootsOf(w);
                       RunChecks(roots, std::string(path), errors);
                       std::set<std::string> checked;
                       for (const auto* manager : w.FindObjectsOfType<Vellmark::Managers::LevelManager>(true)) {
                         // Marks where this manager's faults begin, so the loop below leaves
                         // earlier entries alone.
                         const std::size_t own = errors.size();
                         CheckLevels(*manager, errors, checked);
                         // The manager's own faults are the scene file's.
                         for (std::size_t i = own; i < errors.size(); ++i) {
                           if (errors[i].file.empty()) errors[i].file = std::string(path);
                         }
                       }
                       // Checking only: nothing of the scene wakes.
                       for (GameObject* root : roots) root->SetActive(false);
                     }});
  }
  if (errors.size() != before) return std::nullopt;
  return scene;
}

engine::SceneErrors ValidateAssets(const std::filesystem::path& dir) {
  engine::SceneErrors errors;
  std::vector<std::string> files;
  std::error_code ec;
  // Every call takes an error code: a link loop or a file that vanishes is a fault, not an abort.
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    std::error_code entryEc;
    // A failed type query uses its own error code and yields false, so it does not end the walk:
    // the entry stays in the list and the read below reports it.
    if (it->path().extension() != ".json" || it->is_directory(entryEc)) continue;
    // The generic form uses forward slashes on every platform, which the prefix tests and the
    // comparison with kMainScene rely on.
    const std::string relative = it->path().lexically_relative(dir).generic_string();
    // Input scripts are no scene data; the configuration asset is read on its own below.
    if (relative.starts_with("input/") || relative.starts_with("resources/")) continue;
    files.push_back(relative);
  }
  // A walk that breaks off still leaves the files found so far, and those are checked as usual.
  if (ec) errors.push_back({dir.string(), "", "", fmt::format("cannot list the folder: {}", ec.message())});
  // Directory iteration has no fixed order; sorting makes the report come out the same each time.
  std::sort(files.begin(), files.end());

  engine::AssetDatabase database(dir, GameTypes());
  if (std::find(files.begin(), files.end(), kMainScene) == files.end()) {
    errors.push_back({kMainScene, "", "", "missing: it is the scene the game plays"});
  }
  for (const std::string& file : files) {
    // The database's list grows over the whole loop. An index is kept rather than an iterator,
    // since growth may reallocate the vector.
    const std::size_t before = database.Errors().size();
    std::string problem;
    std::optional<std::filesystem::path> full = engine::ResolveAssetPath(dir, file, problem);
    std::optional<std::string> text = full ? engine::ReadRegularFile(*full, problem) : std::nullopt;
    if (!text) {
      errors.push_back({file, "", "", problem});
      continue;
    }
    // With exceptions turned off, malformed text gives a discarded value that is no object, so it
    // falls to the last branch, where LoadAsset deals with it.
    nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
    const bool isScene = json.is_object() && json.contains("scene");
    const bool isPrefab = json.is_object() && json.contains("prefab");
    if (isScene) {
      LoadCheckedScene(database, file, errors);
    } else if (isPrefab) {
      // A null prefab needs no message here: what the database recorded is copied at the end of
      // the pass.
      if (const engine::Prefab* prefab = database.LoadPrefab(file)) CheckTemplate(*prefab, file, errors);
    } else {
      std::string error;
      // The returned text is used only when the database recorded nothing for this file, so one
      // failure is not listed in two wordings.
      if (!database.LoadAsset(file, std::type_index(typeid(void)), error) && database.Errors().size() == before &&
          !error.starts_with("asset")) {
        errors.push_back({file, "", "", error});
      }
    }
    errors.insert(errors.end(), database.Errors().begin() + static_cast<std::ptrdiff_t>(before), database.Errors().end());
  }

  // Read as the game reads it.
  engine::TextResource config =
      engine::Resources(dir / "resources").LoadText(Vellmark::Managers::GameManager::kConfigPath);
  // Only a target for the parser; the values are dropped once the text has been read into them.
  Config::GameBaseConfig values;
  if (!config) {
    errors.push_back({"resources/GameBase/gameBaseConfig.json", "", "", config.error});
  } else if (auto status = engine::FromJsonText(values, config.text); !status) {
    errors.push_back({"resources/GameBase/gameBaseConfig.json", "", "", status.error});
  }

  // A level's template is checked with its scene and on its own: say each fault once.
  std::set<std::tuple<std::string, std::string, std::string, std::string>> seen;
  // Keeps the first of equal faults and the order of the rest. All four fields must match, so two
  // faults of one object in different fields both stay.
  std::erase_if(errors, [&](const engine::SceneError& e) {
    return !seen.emplace(e.file, e.object, e.field, e.message).second;
  });
  return errors;
}

}  // namespace app
