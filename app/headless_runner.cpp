/*
 * Checks the options, plays a session in equal time steps with no window, and writes its summary
 * as one JSON line after the console lines. Problems go to the error stream and give exit code 2.
 * The asset check stands apart: it reads a folder and plays nothing.
 */
#include "app/headless_runner.h"

#include <cmath>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/asset_validation.h"
#include "app/component_registry.h"
#include "app/game_session.h"
#include "app/input_script.h"
#include "app/run_reporter.h"
#include "platform/console.h"
#include "platform/resources.h"
#include "platform/world.h"
#include "shell/game_manager.h"
#include "shell/ui_actor.h"

namespace app {

namespace {

const char* StatusName(const Vellmark::Managers::GameManager* game) {
  // Tested before game over, so a missing manager or a game not yet started reads as "Ready"
  // whatever the other flag says.
  if (!game || !game->IsGameStarted()) return "Ready";
  return game->IsGameOver() ? "Over" : "Playing";
}

}  // namespace

std::string CheckOptions(const HeadlessOptions& options) {
  // NaN compares false with both bounds and would slip through, hence the finite test first.
  if (!std::isfinite(options.fixedDt) || options.fixedDt < kMinFixedDt || options.fixedDt > kMaxFixedDt) {
    return fmt::format("--fixed-dt must be a number of seconds from {} to {}", kMinFixedDt, kMaxFixedDt);
  }
  if (options.frames && (*options.frames < 1 || *options.frames > kMaxFrames)) {
    return fmt::format("--frames must be a whole number from 1 to {}", kMaxFrames);
  }
  if (options.away && (!std::isfinite(*options.away) || *options.away < 0)) {
    return "--away must be a number of seconds, 0 or more";
  }
  if (options.seconds) {
    double seconds = *options.seconds;
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > kMaxSeconds) {
      return fmt::format("--seconds must be a number more than 0 and at most {}", kMaxSeconds);
    }
    // Each value can be in range while the quotient is not: 86400 s at 0.0001 s makes 864 million
    // frames, over the limit of 10 million, while 86400 s at 1/60 s makes 5,184,000 and passes.
    if (seconds / options.fixedDt > static_cast<double>(kMaxFrames)) {
      return fmt::format("--seconds over --fixed-dt makes more than {} frames", kMaxFrames);
    }
  }
  return {};
}

int CheckAssets(const std::filesystem::path& dir, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as no folder instead of throwing.
  if (!std::filesystem::is_directory(dir, ec)) {
    err << "error: check-assets: " << ShortName(dir.string()) << " is not a folder\n";
    return 2;
  }
  const engine::SceneErrors faults = ValidateAssets(dir);
  for (const engine::SceneError& fault : faults) err << "error: " << fault.Text() << '\n';
  if (!faults.empty()) return 2;
  out << "assets in " << ShortName(dir.string()) << ": no faults\n";
  return 0;
}

nlohmann::ordered_json RunSummary(engine::World& world, const RunStats& stats) {
  auto* game = Vellmark::Managers::GameManager::Instance();
  auto* ui = world.FindObjectOfType<Vellmark::Actors::UiActor>();
  nlohmann::ordered_json summary;
  summary["frames"] = world.time().frameCount;
  // Rounded to a millionth of a second, which keeps floating-point noise out of the printed line.
  summary["seconds"] = std::round(world.time().unscaledTime * 1e6) / 1e6;
  summary["level"] = game && game->gameData() ? game->gameData()->Level : 0;
  summary["status"] = StatusName(game);
  engine::GameObject* menu = ui ? ui->OpenMenu() : nullptr;
  // A closed menu is written as JSON null, so the key is there in either case.
  summary["menu"] = menu ? nlohmann::ordered_json(menu->Name()) : nlohmann::ordered_json(nullptr);
  summary.update(stats.Summary());
  return summary;
}

int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
  if (std::string problem = CheckOptions(options); !problem.empty()) {
    err << "error: " << problem << '\n';
    return 2;
  }
  std::ofstream timeline;
  if (options.timeline) {
    // Opened before the game is set up, so a bad path fails at once and not after a long run.
    timeline.open(*options.timeline, std::ios::trunc);
    if (!timeline) {
      err << "error: --timeline: " << ShortName(options.timeline->string()) << " cannot be written\n";
      return 2;
    }
  }
  SessionOptions session;
  session.assetDir = options.assetDir.value_or(engine::DefaultAssetDir());
  session.dataDir = engine::ResolveDataDir(options.dataDir);
  session.seed = options.seed;
  session.inputScript = options.inputScript;
  session.autoplay = options.autoplay;
  session.reportStatus = true;
  // The timeline goes on through a relaunch, from the new world's tallies; one header.
  bool firstWorld = true;
  if (timeline.is_open()) {
    // Runs again for the world of a relaunch. It holds references to the stream and the flag, so
    // both are declared before `play` and outlive it.
    session.attach = [&timeline, &firstWorld](engine::World& world) {
      if (auto* stats = world.FindObjectOfType<RunStats>()) stats->WriteTimeline(&timeline, firstWorld);
      firstWorld = false;
    };
  }
  session.away = options.away;
  session.offlineProgress = options.offlineProgress;
  // Nothing is drawn or heard here, so the effects are not simulated either.
  session.unseen = true;
  GameSession play(std::move(session));
  if (!play.ReadFiles(err)) return 2;
  play.OpenWorld(&out);
  if (!play.Load(err)) return 2;
  // The progress bar goes to the error stream, leaving `out` to console lines and the summary.
  const std::optional<AwayReport> away = play.CatchUpIfAway(&err);

  std::int64_t frames = options.frames.value_or(0);
  if (!options.frames) {
    // Rounds up so the whole time is covered: 1 s in steps of 0.3 s takes 4 frames. The small
    // subtraction stops a quotient a hair above 600 from becoming 601. A given frame count wins
    // over seconds, and with neither the run lasts 10 s.
    frames = static_cast<std::int64_t>(std::ceil(options.seconds.value_or(10.0) / options.fixedDt - 1e-9));
  }
  int exitCode = 0;
  for (std::int64_t i = 0; i < frames && !play.world().QuitRequested(); ++i) {
    // The start time is a product, not a running sum, so rounding errors do not build up; it also
    // keeps counting through a relaunch, as the script's times do.
    if (!play.Step(static_cast<double>(i) * options.fixedDt, options.fixedDt, err)) {
      exitCode = 2;
      break;
    }
  }

  // A relaunch made a new world: the summary is of the last one.
  engine::World& world = play.world();
  nlohmann::ordered_json summary = RunSummary(world, *play.stats());
  play.stats()->WriteTimeline(nullptr);
  if (away) {
    // Present only when an absence was made up for; money is rounded to two decimals.
    summary["away"] = {{"seconds", away->seconds},
                       {"money", std::round(away->money * 100.0) / 100.0},
                       {"minesBroken", away->minesBroken},
                       {"layersCompleted", away->layersCompleted},
                       {"levelsWon", away->levelsWon}};
  }
  world.Shutdown();
  // Read after Shutdown so that errors logged while closing are counted as well.
  summary["errors"] = world.console().ErrorCount();
  out << summary.dump() << std::endl;
  return exitCode;
}

}  // namespace app
