// quarrybeam: the game. With no mode it opens the window (headless when there is no display);
// `--headless` steps it without one and prints a summary; `check-assets [DIR]` only checks files.

#include <cmath>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/headless_runner.h"
#include "platform/resources.h"
#include "platform/text/number_format.h"
#ifdef QB_HAS_WINDOW
#include "app/window_runner.h"
#endif

// Parses the command line, then picks one of three paths: the asset check, a headless run or the
// window, with headless as the fallback when no window opens. Bad options and bad combinations of
// them return 2 before any run starts.
int main(int argc, char** argv) {
  CLI::App cli{"Quarrybeam"};
  app::HeadlessOptions options;
  bool headless = false;
  bool frameStats = false;
  // This and `fixedDt` stay optional instead of going straight into `options`, so that the window
  // can still tell "not given" from a given value.
  std::optional<std::uint32_t> seed;
  std::string dataDir, inputScript, screenshot, assetDir;
  std::optional<double> fixedDt;
  cli.add_flag("--headless", headless, "Run without a window and print a JSON summary");
  // The returned handle is kept because `--seconds` excludes this option and `--screenshot` needs
  // it.
  auto* frames = cli.add_option("--frames", options.frames, "Frames to run")
                     ->check(CLI::Range(std::int64_t{1}, app::kMaxFrames));
  // Excluding `--frames` makes a line with both a parse error, so a run has one length at most.
  cli.add_option("--seconds", options.seconds, "Seconds of game time to run")
      ->check(CLI::Range(1e-6, app::kMaxSeconds))
      ->excludes(frames);
  cli.add_option("--fixed-dt", fixedDt, "Seconds per frame")->check(CLI::Range(app::kMinFixedDt, app::kMaxFixedDt));
  cli.add_option("--seed", seed, "Seed of the run's randomness (the window draws one when not given)");
  // An empty path would silently mean "not given" (an empty data dir, the real save folder).
  const CLI::Validator nonEmpty([](std::string& text) { return text.empty() ? std::string("must not be empty") : ""; },
                                "PATH");
  cli.add_option("--data-dir", dataDir, "Folder for stored progress and logs")->check(nonEmpty);
  cli.add_option("--assets", assetDir, "Asset folder to play instead of the shipped one")->check(nonEmpty);
  cli.add_option("--input", inputScript, "JSON script of timed taps, clicks, swipes, drags and keys")->check(nonEmpty);
  cli.add_flag("--autoplay", options.autoplay, "Let a simple scripted player play");
  cli.add_option("--away", options.away, "Make up for SECONDS of absence at launch (instead of the stored time)")
      ->check(CLI::Range(0.0, 1e9));
  bool noOffline = false;
  cli.add_flag("--no-offline-progress", noOffline, "Do not make up for the time away at launch");
  // Needs `--frames` because the picture written is that of the last frame, so there must be one.
  auto* shot = cli.add_option("--screenshot", screenshot, "Draw --frames N frames and write the last as a PNG")
                   ->needs(frames)
                   ->check(nonEmpty);
  cli.add_flag("--frame-stats", frameStats, "Play in the window and end with frame times and memory as JSON")
      ->excludes(shot);
  std::string checkDir;
  CLI::App* check = cli.add_subcommand("check-assets", "Check every asset file and exit non-zero on a fault");
  check->add_option("DIR", checkDir, "Asset folder (the shipped one when left out)")->check(nonEmpty);
  try {
    // A help request is a kind of ParseError in CLI11, so it has to be caught first; in the other
    // order `--help` would go to the error stream and return 2.
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << e.what() << "\n\n" << cli.help();
    return 2;
  }
  // After the command line: its numbers are written with points whatever the device uses.
  engine::UseDeviceNumberCulture();
  // The subcommand returns before any run option is looked at, so `--headless` or `--seed` on the
  // same line has no effect on it.
  if (check->parsed()) {
    return app::CheckAssets(checkDir.empty() ? engine::DefaultAssetDir() : std::filesystem::path(checkDir), std::cout,
                            std::cerr);
  }
  // Either option will do, which a single `needs` cannot express, so the rule is tested by hand
  // after parsing.
  if (frameStats && !options.seconds && !options.frames) {
    std::cerr << "error: --frame-stats needs --seconds S or --frames N\n";
    return 2;
  }
  // Here an empty string can only mean "not given", since the validator has turned away empty
  // values.
  if (!dataDir.empty()) options.dataDir = dataDir;
  if (!inputScript.empty()) options.inputScript = inputScript;
  if (!assetDir.empty()) options.assetDir = assetDir;
  if (fixedDt) options.fixedDt = *fixedDt;
  options.offlineProgress = !noOffline;
  if (seed) options.seed = *seed;
  // True when the caller asked for output that only a window can make. It also bars the headless
  // fallback further down, which would end without the picture or the frame times.
  const bool windowMode = !screenshot.empty() || frameStats;
  if (headless && windowMode) {
    std::cerr << "error: --headless draws nothing, so it takes neither --screenshot nor --frame-stats\n";
    return 2;
  }
  if (headless) return app::RunHeadless(options, std::cout, std::cerr);
  // The window takes the same bounds on frames, seconds and frame time.
  if (std::string problem = app::CheckOptions(options); !problem.empty()) {
    std::cerr << "error: " << problem << '\n';
    return 2;
  }

#ifdef QB_HAS_WINDOW
  app::WindowRunOptions window;
  window.frames = options.frames;
  window.seconds = options.seconds;
  // Takes the optional from the command line, not `options.seed`, so an absent seed arrives as
  // absent and the window draws its own.
  window.seed = seed;
  window.dataDir = options.dataDir;
  window.inputScript = options.inputScript;
  window.autoplay = options.autoplay;
  window.away = options.away;
  window.offlineProgress = options.offlineProgress;
  window.assetDir = options.assetDir;
  window.frameStats = frameStats;
  window.fixedDt = fixedDt;
  if (!screenshot.empty()) window.screenshot = screenshot;
  const int code = app::RunWindow(window, std::cout, std::cerr);
  // Only the "no window" code leads on to the headless run, and only when no window output was
  // asked for; any other code is the result of a window run and ends the program.
  if (code != app::kExitNoWindow || windowMode) return code;
  std::cerr << "No window can be opened here; playing headless instead.\n";
#else
  if (windowMode) {
    std::cerr << "error: this build has no window, so no --screenshot or --frame-stats\n";
    return 3;
  }
  std::cerr << "This build has no window; playing headless instead.\n";
#endif
  // Reached without `--headless` when no window could be had; the run keeps the same options, so
  // frames, seed and script still apply.
  return app::RunHeadless(options, std::cout, std::cerr);
}
