// quarrybeam: the game. `--headless` steps it without a window and prints a summary.

#include <iostream>

#include <CLI/CLI.hpp>

#include "app/headless_runner.h"

int main(int argc, char** argv) {
  CLI::App cli{"Quarrybeam"};
  app::HeadlessOptions options;
  bool headless = false;
  std::string dataDir;
  cli.add_flag("--headless", headless, "Run without a window and print a JSON summary");
  auto* frames = cli.add_option("--frames", options.frames, "Frames to run")->check(CLI::PositiveNumber);
  cli.add_option("--seconds", options.seconds, "Seconds of game time to run")->check(CLI::PositiveNumber)->excludes(frames);
  cli.add_option("--fixed-dt", options.fixedDt, "Seconds per frame")->check(CLI::Range(1e-4, 1.0));
  cli.add_option("--seed", options.seed, "Seed of the run's randomness");
  cli.add_option("--data-dir", dataDir, "Folder for stored progress and logs");
  std::string inputScript;
  cli.add_option("--input", inputScript, "JSON script of timed taps, clicks, swipes, drags and keys");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << e.what() << "\n\n" << cli.help();
    return 2;
  }
  if (!dataDir.empty()) options.dataDir = dataDir;
  if (!inputScript.empty()) options.inputScript = inputScript;
  // The window front end comes later; until then every run is headless.
  (void)headless;
  return app::RunHeadless(options, std::cout, std::cerr);
}
