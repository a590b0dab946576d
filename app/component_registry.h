#pragma once
// Every class scene data may name, across all layers, and the rules a built scene or level
// must keep; plus the check of a whole assets folder.

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/prefab.h"
#include "platform/scene/asset_database.h"
#include "platform/scene/type_registry.h"

namespace app {

/// Registers the engine's, the shell's and the game's components and data assets, and the
/// rules over built trees (turret numbering, mine lists, pool entries, colours, combo ring,
/// mine kinds).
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
