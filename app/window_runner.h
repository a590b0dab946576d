#pragma once
// Plays the game in a window (or offscreen with SDL_VIDEODRIVER=offscreen): the same scene
// files the headless runner plays, drawn every frame, optionally captured or timed.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

#include "platform/screen_size.h"

namespace app {

struct WindowRunOptions {
  /// Stop after this many frames, or after this many seconds; neither: play until quit.
  std::optional<std::int64_t> frames;
  std::optional<double> seconds;
  /// Without a seed the run draws one from the platform's entropy.
  std::optional<std::uint32_t> seed;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> inputScript;
  /// Plays by itself (see autoplay.h), besides any script.
  bool autoplay = false;
  /// Seconds of absence to make up for at launch, instead of the stored last-seen time.
  std::optional<double> away;
  /// Off: no making up for the time away.
  bool offlineProgress = true;
  /// The asset folder; empty: the one shipped with the program.
  std::optional<std::filesystem::path> assetDir;
  /// Written after the last frame is drawn. A screenshot run steps fixed frames (see fixedDt).
  std::optional<std::filesystem::path> screenshot;
  /// Prints frame times and memory as the last line (JSON): p50_ms, p99_ms, first_frame_ms, rss_mb.
  bool frameStats = false;
  /// Steps frames of this many seconds as fast as they draw, so a run replays exactly;
  /// empty plays in real time, paced to the target frame rate. Screenshots default to 1/60.
  std::optional<double> fixedDt;
  /// The window's size in window units.
  engine::ScreenSize size{540, 960};
  /// Called at the start of each frame (numbered from 0), before the window reads its events:
  /// a test posts SDL events here, as a mouse or a finger makes them.
  std::function<void(std::int64_t frame)> beforeEvents;
};

/// Exit codes besides 0.
inline constexpr int kExitWriteFailed = 1;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitNoWindow = 3;

/// Runs the game in a window. Console lines and the closing JSON line go to `out`, problems to
/// `err`. Returns 0, kExitWriteFailed when the screenshot cannot be written in full,
/// kExitBadInput for a bad script, screenshot path or asset, kExitNoWindow when no
/// window or GL context can be made (the caller may fall back to a headless run).
int RunWindow(const WindowRunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
