#pragma once
// Facts about the running application: its writable folder, frame rate and quit state.

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// The per-application writable folder: `override` when given, else
/// `$XDG_DATA_HOME/quarrybeam`, else `~/.local/share/quarrybeam`.
std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& override);

struct Application {
  std::filesystem::path persistentDataPath;
  /// Frames per second the front end aims for; -1 leaves it to the platform.
  int targetFrameRate = -1;
  bool isQuitting = false;
};

}  // namespace engine
