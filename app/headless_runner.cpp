#include "app/headless_runner.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/input_script.h"
#include "app/run_reporter.h"
#include "app/shell_scene.h"
#include "platform/console.h"
#include "platform/world.h"
#include "shell/game_manager.h"
#include "shell/ui_actor.h"

namespace app {

namespace {

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const char* StatusName(const Vellmark::Managers::GameManager* game) {
  if (!game || !game->IsGameStarted()) return "Ready";
  return game->IsGameOver() ? "Over" : "Playing";
}

}  // namespace

int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<InputStep> steps;
  if (options.inputScript) {
    std::optional<std::string> text = ReadFile(*options.inputScript);
    if (!text) {
      err << "error: cannot read input script " << options.inputScript->string() << '\n';
      return 2;
    }
    ParsedScript script = ParseInputScript(*text, options.inputScript->string());
    if (!script.ok()) {
      err << "error: " << script.error << '\n';
      return 2;
    }
    steps = std::move(script.steps);
  }

  engine::WorldOptions worldOptions;
  worldOptions.dataDir = engine::ResolveDataDir(options.dataDir);
  worldOptions.seed = options.seed;
  engine::World world(worldOptions);
  world.console().AddSink([&out](engine::LogType type, std::string_view text) {
    out << '[' << engine::LogTypeName(type) << "] " << text << '\n';
  });
  world.LoadScene(ShellScene());
  world.CreateObject("RunReporter").AddComponent<RunReporter>();

  std::int64_t frames = options.frames.value_or(0);
  if (!options.frames) {
    frames = static_cast<std::int64_t>(std::ceil(options.seconds.value_or(10.0) / options.fixedDt - 1e-9));
  }
  InputScriptPlayer player(std::move(steps));
  int exitCode = 0;
  for (std::int64_t i = 0; i < frames && !world.QuitRequested(); ++i) {
    double frameStart = static_cast<double>(i) * options.fixedDt;
    if (std::optional<std::string> problem = player.Feed(world, frameStart, options.fixedDt)) {
      err << "error: " << options.inputScript->string() << ": " << *problem << '\n';
      exitCode = 2;
      break;
    }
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
  world.Shutdown();
  summary["errors"] = world.console().ErrorCount();
  out << summary.dump() << std::endl;
  return exitCode;
}

}  // namespace app
