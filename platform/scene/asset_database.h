#pragma once
// Scene data under one assets folder: scenes, object templates (prefabs) and data assets,
// each a JSON file named by its path under the folder ("prefabs/turret.json").
//
//   scene:    {"scene": "Main", "objects": [object, ...]}
//   template: {"prefab": "Turret", "root": object}
//   asset:    {"asset": "LaserDataSO", "fields": {...}}
//   object:   {"name": "btn_Play", "id": "play", "active": true, "layer": 0,
//              "transform": {"position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//              "components": [{"type": "Button", "id": "playButton", "fields": {...}}],
//              "children": [object, ...]}
//   instance: {"prefab": "prefabs/turret.json", "name": "Laser_0", "transform": ...,
//              "overrides": [{"object": "Model/Canvas", "type": "Canvas", "fields": {...}}],
//              "components": [...], "children": [...]}
// Rotations are Euler angles in degrees. Ids are unique within a file; fields of a file's
// components refer to its objects and components by id (see field_reader.h), overrides too.
//
// Every file is checked completely when first loaded: structure, classes, fields and their
// types, references, and every asset and template it names, recursively. A file with a fault
// is refused whole (the caller keeps its fallback) and its faults are listed in Errors().
// Each file is read once; data assets are shared by every field naming the same path.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/prefab.h"
#include "platform/scene/asset_path.h"
#include "platform/scene/scene_error.h"
#include "platform/scene/type_registry.h"

namespace engine {

/// Loads and caches the files of one assets folder. Scenes and templates it hands out stay
/// valid after the database is gone.
class AssetDatabase {
 public:
  AssetDatabase(std::filesystem::path root, const TypeRegistry& registry);
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  const std::filesystem::path& Root() const;

  /// The scene file at `path`; empty when it (or anything it names) is broken.
  std::optional<SceneDef> LoadScene(std::string_view path);
  /// The template file at `path`; null when broken. The pointer stays valid with the database.
  const Prefab* LoadPrefab(std::string_view path);
  /// The data asset at `path` read as `T` (its class or a registered base); null when broken
  /// or of another class.
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view path) {
    std::string error;
    return std::static_pointer_cast<T>(LoadAsset(path, std::type_index(typeid(T)), error));
  }
  std::shared_ptr<void> LoadAsset(std::string_view path, std::type_index type, std::string& error);

  /// Every fault found so far, in the order found.
  const SceneErrors& Errors() const;

 private:
  struct State;
  std::unique_ptr<State> _state;
};

}  // namespace engine
