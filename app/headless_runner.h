#pragma once
// Steps the game without a window and reports what happened, ending with one JSON line.
// Both runners play the shipped scene from the asset files.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "platform/prefab.h"
#include "platform/scene/asset_database.h"

namespace app {

/// Bounds of a run's options; a day of frames at the smallest step.
inline constexpr std::int64_t kMaxFrames = 10'000'000;
inline constexpr double kMaxSeconds = 86400.0;
inline constexpr double kMinFixedDt = 1e-4;
inline constexpr double kMaxFixedDt = 1.0;

/// The scene every run plays, under the asset folder.
inline constexpr const char* kMainScene = "scenes/main.json";

struct HeadlessOptions {
  std::optional<std::int64_t> frames;
  std::optional<double> seconds;
  double fixedDt = 1.0 / 60.0;
  std::uint32_t seed = 0;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> inputScript;
  /// Plays by itself (see autoplay.h), besides any script.
  bool autoplay = false;
  /// The asset folder; empty: the one shipped with the program.
  std::optional<std::filesystem::path> assetDir;
};

/// The first problem with `options`, naming the flag, or empty.
std::string CheckOptions(const HeadlessOptions& options);

/// The shipped scene read from its files. The database holds the templates the scene makes
/// levels from, so it lives as long as the world that plays the scene.
class SceneFiles {
 public:
  explicit SceneFiles(const std::filesystem::path& assetDir);
  /// The scene to load; empty when a file is broken.
  const std::optional<engine::SceneDef>& Scene() const { return _scene; }
  /// Prints every fault found so far (reading, and the rules run while the scene builds),
  /// one a line to `err`; true when there was one.
  bool ReportFaults(std::ostream& err) const;

 private:
  engine::AssetDatabase _database;
  engine::SceneErrors _errors;
  std::optional<engine::SceneDef> _scene;
};

/// Runs the game headless; console lines and, last, the JSON summary go to `out`,
/// problems with the options to `err`. Returns the process exit code (2 for bad options,
/// a bad script or a broken asset).
int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

/// Checks every asset file under `dir`; prints each fault to `err` and returns 2 when there
/// is one (or `dir` is no folder), else prints one line to `out` and returns 0.
int CheckAssets(const std::filesystem::path& dir, std::ostream& out, std::ostream& err);

}  // namespace app
