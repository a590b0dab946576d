#include "app/headless_runner.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "app/component_registry.h"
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
  if (!game || !game->IsGameStarted()) return "Ready";
  return game->IsGameOver() ? "Over" : "Playing";
}

}  // namespace

std::string CheckOptions(const HeadlessOptions& options) {
  if (!std::isfinite(options.fixedDt) || options.fixedDt < kMinFixedDt || options.fixedDt > kMaxFixedDt) {
    return fmt::format("--fixed-dt must be a number of seconds from {} to {}", kMinFixedDt, kMaxFixedDt);
  }
  if (options.frames && (*options.frames < 1 || *options.frames > kMaxFrames)) {
    return fmt::format("--frames must be a whole number from 1 to {}", kMaxFrames);
  }
  if (options.seconds) {
    double seconds = *options.seconds;
    if (!std::isfinite(seconds) || seconds <= 0 || seconds > kMaxSeconds) {
      return fmt::format("--seconds must be a number more than 0 and at most {}", kMaxSeconds);
    }
    if (seconds / options.fixedDt > static_cast<double>(kMaxFrames)) {
      return fmt::format("--seconds over --fixed-dt makes more than {} frames", kMaxFrames);
    }
  }
  return {};
}

SceneFiles::SceneFiles(const std::filesystem::path& assetDir)
    : _database(assetDir, GameTypes()), _scene(LoadCheckedScene(_database, kMainScene, _errors)) {}

bool SceneFiles::ReportFaults(std::ostream& err) const {
  bool any = false;
  for (const engine::SceneErrors* list : {&_database.Errors(), &_errors}) {
    for (const engine::SceneError& fault : *list) {
      err << "error: " << fault.Text() << '\n';
      any = true;
    }
  }
  if (!any && !_scene) {
    err << "error: " << kMainScene << " cannot be loaded from " << ShortName(_database.Root().string()) << '\n';
    any = true;
  }
  return any;
}

int CheckAssets(const std::filesystem::path& dir, std::ostream& out, std::ostream& err) {
  std::error_code ec;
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

int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
  if (std::string problem = CheckOptions(options); !problem.empty()) {
    err << "error: " << problem << '\n';
    return 2;
  }
  std::vector<InputStep> steps;
  if (options.inputScript && !LoadInputScript(*options.inputScript, steps, err)) return 2;

  const std::filesystem::path assetDir = options.assetDir.value_or(engine::DefaultAssetDir());
  SceneFiles files(assetDir);
  if (!files.Scene()) {
    files.ReportFaults(err);
    return 2;
  }

  engine::WorldOptions worldOptions;
  worldOptions.dataDir = engine::ResolveDataDir(options.dataDir);
  worldOptions.assetDir = assetDir;
  worldOptions.seed = options.seed;
  // Attached before the world opens the stored settings, so their errors are printed too.
  engine::World world(worldOptions, [&out](engine::LogType type, std::string_view text) {
    out << '[' << engine::LogTypeName(type) << "] " << text << '\n';
  });
  world.LoadScene(*files.Scene());
  // A tree that breaks a rule was left asleep; playing it would only mislead.
  if (files.ReportFaults(err)) return 2;
  world.CreateObject("RunReporter").AddComponent<RunReporter>();
  auto& stats = world.CreateObject("RunStats").AddComponent<RunStats>();
  std::optional<AutoPlayer> autoplayer;
  if (options.autoplay) autoplayer.emplace();

  std::int64_t frames = options.frames.value_or(0);
  if (!options.frames) {
    frames = static_cast<std::int64_t>(std::ceil(options.seconds.value_or(10.0) / options.fixedDt - 1e-9));
  }
  InputScriptPlayer player(std::move(steps));
  int exitCode = 0;
  for (std::int64_t i = 0; i < frames && !world.QuitRequested(); ++i) {
    double frameStart = static_cast<double>(i) * options.fixedDt;
    if (std::optional<std::string> problem = player.Feed(world, frameStart, options.fixedDt)) {
      err << "error: " << ShortName(options.inputScript->string()) << ": " << *problem << '\n';
      exitCode = 2;
      break;
    }
    if (autoplayer) autoplayer->Feed(world, frameStart, options.fixedDt);
    world.Step(static_cast<float>(options.fixedDt));
  }

  auto* game = Vellmark::Managers::GameManager::Instance();
  auto* ui = world.FindObjectOfType<Vellmark::Actors::UiActor>();
  nlohmann::ordered_json summary;
  summary["frames"] = world.time().frameCount;
  summary["seconds"] = std::round(world.time().unscaledTime * 1e6) / 1e6;
  summary["level"] = game && game->gameData() ? game->gameData()->Level : 0;
  summary["status"] = StatusName(game);
  engine::GameObject* menu = ui ? ui->OpenMenu() : nullptr;
  summary["menu"] = menu ? nlohmann::ordered_json(menu->Name()) : nlohmann::ordered_json(nullptr);
  summary.update(stats.Summary());
  world.Shutdown();
  summary["errors"] = world.console().ErrorCount();
  out << summary.dump() << std::endl;
  return exitCode;
}

}  // namespace app
