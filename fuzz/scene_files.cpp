// The asset loader on one hostile file among the shipped ones: read as the game reads its
// scene (with every level the scene can make), as a template and as a data asset. Faults are
// expected; crashes, leaks and hangs are not.
#include <stdlib.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "app/asset_validation.h"
#include "app/component_registry.h"
#include "platform/scene/asset_database.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kInput = "fuzz/input.json";

void Ids(const nlohmann::json& object, std::set<std::string>& ids) {
  if (object.is_object() && object.contains("id") && object["id"].is_string()) ids.insert(object["id"].get<std::string>());
  if (object.is_object() || object.is_array())
    for (const nlohmann::json& inner : object) Ids(inner, ids);
}

// Keeps two blocks of each layer, and drops the references to the rest: the shipped levels,
// whole, would make every run read megabytes and build thousands of objects.
void Thin(nlohmann::json& object, std::set<std::string>& dropped) {
  if (!object.is_object() || !object.contains("children")) return;
  nlohmann::json& children = object["children"];
  if (object.value("name", "").starts_with("Layer_") && children.size() > 2) {
    for (auto it = children.begin() + 2; it != children.end(); ++it) Ids(*it, dropped);
    children.erase(children.begin() + 2, children.end());
  }
  for (nlohmann::json& child : children) Thin(child, dropped);
}

void Unname(nlohmann::json& value, const std::set<std::string>& dropped) {
  if (value.is_array()) {
    value.erase(std::remove_if(value.begin(), value.end(),
                               [&](const nlohmann::json& v) { return v.is_string() && dropped.contains(v.get<std::string>()); }),
                value.end());
  }
  if (value.is_object() || value.is_array())
    for (nlohmann::json& inner : value) Unname(inner, dropped);
}

// A copy of the shipped assets, made once, so the input can name their templates and assets.
struct Folder {
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "qb_fuzz_assets_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    root = pattern;
    for (const char* part : {"scenes", "prefabs", "data", "materials", "resources"})
      fs::copy(fs::path(QB_ASSET_DIR) / part, root / part, fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(root / "prefabs" / "levels")) {
      nlohmann::json level = nlohmann::json::parse(std::ifstream(entry.path()));
      std::set<std::string> dropped;
      Thin(level["root"], dropped);
      Unname(level["root"], dropped);
      std::ofstream(entry.path(), std::ios::trunc) << level.dump();
    }
    fs::create_directories(root / "fuzz");
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path root;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Folder folder;
  std::ofstream(folder.root / kInput, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    engine::AssetDatabase database(folder.root, app::GameTypes());
    engine::SceneErrors errors;
    app::LoadCheckedScene(database, kInput, errors);
    if (std::getenv("QB_FUZZ_SAY")) {
      for (const auto& e : database.Errors()) std::fprintf(stderr, "db: %s\n", e.Text().c_str());
      for (const auto& e : errors) std::fprintf(stderr, "check: %s\n", e.Text().c_str());
    }
  }
  {
    engine::AssetDatabase database(folder.root, app::GameTypes());
    database.LoadPrefab(kInput);
  }
  {
    engine::AssetDatabase database(folder.root, app::GameTypes());
    std::string error;
    database.LoadAsset(kInput, typeid(void), error);
  }
  return 0;
}
