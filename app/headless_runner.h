#pragma once
// Steps the game without a window and reports what happened, ending with one JSON line.
// Both runners play the shipped scene through app/game_session.h.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/world.h"

namespace app {

/// Bounds of a run's options; a day of frames at the smallest step.
inline constexpr std::int64_t kMaxFrames = 10'000'000;
inline constexpr double kMaxSeconds = 86400.0;
inline constexpr double kMinFixedDt = 1e-4;
inline constexpr double kMaxFixedDt = 1.0;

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
  /// A CSV file for the run's timeline, one row every 10 s of play (see RunStats).
  std::optional<std::filesystem::path> timeline;
  /// Seconds of absence to make up for at launch, instead of the stored last-seen time.
  std::optional<double> away;
  /// Off: no making up for the time away.
  bool offlineProgress = true;
};

/// The first problem with `options`, naming the flag, or empty.
std::string CheckOptions(const HeadlessOptions& options);

/// Runs the game headless; console lines and, last, the JSON summary go to `out`,
/// problems with the options to `err`. Returns the process exit code (2 for bad options,
/// a bad script or a broken asset).
int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

class RunStats;
/// What a run reports of the game now: frames, game seconds, level, status, open menu, then
/// the run's tallies (money, hits, purchases, best combo, ...).
nlohmann::ordered_json RunSummary(engine::World& world, const RunStats& stats);

/// Checks every asset file under `dir`; prints each fault to `err` and returns 2 when there
/// is one (or `dir` is no folder), else prints one line to `out` and returns 0.
int CheckAssets(const std::filesystem::path& dir, std::ostream& out, std::ostream& err);

}  // namespace app
