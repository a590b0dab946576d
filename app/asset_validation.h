#pragma once
// The one check of what a run builds, shared by the game before it plays and by check-assets:
// the files, then the scene's tree and the tree of every level its level manager can create,
// each built once in a scratch world without waking, against the registered rules.

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/prefab.h"
#include "platform/scene/asset_database.h"

namespace app {

/// The scene every run plays, under the asset folder.
inline constexpr const char* kMainScene = "scenes/main.json";

/// The scene at `path` once it and every level it can create keep the rules; empty, with the
/// faults in `errors` or the database's Errors(), when anything is broken.
std::optional<engine::SceneDef> LoadCheckedScene(engine::AssetDatabase& database, std::string_view path,
                                                 engine::SceneErrors& errors);

/// The whole folder `dir`: the main scene as a run checks it (it must exist), then every other
/// scene, template and data asset (input scripts aside), each template built once on its own,
/// and the configuration asset. Every fault once, in file order; empty when all is well.
engine::SceneErrors ValidateAssets(const std::filesystem::path& dir);

}  // namespace app
