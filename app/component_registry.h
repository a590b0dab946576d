#pragma once
// The list of parts whose classes scene data may name (each registers its own classes, enum
// names and tree rules beside them), the checked scene load, and the check of a whole assets
// folder.

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/prefab.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/type_registry.h"

namespace app {

/// Registers the engine's, the shell's, the app's and each game part's classes and rules.
void RegisterTypes(engine::TypeRegistry& registry);

/// The registry above, made once.
const engine::TypeRegistry& GameTypes();

/// The scene at `path`, whose build runs the tree rules before anything wakes; a tree that
/// breaks one is left inactive and its faults are added to `errors`. Empty when the file is broken.
std::optional<engine::SceneDef> LoadCheckedScene(engine::AssetDatabase& database, std::string_view path,
                                                 engine::SceneErrors& errors);

/// Loads every scene, template and data asset under `dir` (input scripts aside), builds each
/// scene and template once in a scratch world without waking it, runs the tree rules, and
/// reads the configuration asset. Every fault found, in file order; empty when all is well.
engine::SceneErrors ValidateAssets(const std::filesystem::path& dir);

}  // namespace app
