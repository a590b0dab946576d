#pragma once
// Where a path named in an asset file may lead: only to files inside the assets folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The file `path` names under `root`, or why it may not be read: empty, absolute, with
/// backslashes, "." or ".." parts, or leading outside the folder through a link.
std::optional<std::filesystem::path> ResolveAssetPath(const std::filesystem::path& root, std::string_view path,
                                                      std::string& error);

}  // namespace engine
