#include "app/run_reporter.h"

#include <fmt/format.h>

#include "platform/world.h"
#include "shell/level_manager.h"

namespace app {

using Vellmark::ManagerFramework::Sub;

void RunReporter::MB_Listen(bool status) {
  auto* game = Manager();
  auto* levels = Vellmark::Managers::LevelManager::Instance();
  if (status) {
    game->Subscribe("GameStatus_Init", Sub<&RunReporter::OnInit>(this));
    game->Subscribe("GameStatus_Start", Sub<&RunReporter::OnStart>(this));
    game->Subscribe("GameStatus_GameOver", Sub<&RunReporter::OnGameOver>(this));
    game->Subscribe("GameStatus_Restart", Sub<&RunReporter::OnRestart>(this));
    if (levels) levels->Subscribe("InitLevel", Sub<&RunReporter::OnInitLevel>(this));
  } else {
    game->Unsubscribe("GameStatus_Init", Sub<&RunReporter::OnInit>(this));
    game->Unsubscribe("GameStatus_Start", Sub<&RunReporter::OnStart>(this));
    game->Unsubscribe("GameStatus_GameOver", Sub<&RunReporter::OnGameOver>(this));
    game->Unsubscribe("GameStatus_Restart", Sub<&RunReporter::OnRestart>(this));
    if (levels) levels->Unsubscribe("InitLevel", Sub<&RunReporter::OnInitLevel>(this));
  }
}

void RunReporter::Report(std::string_view what) {
  world().console().Log(fmt::format("t={:.2f} {}", world().time().unscaledTime, what));
}

void RunReporter::OnInit(const Arguments& args) {
  const auto* data = args.Get<Vellmark::Entities::GameData*>(0);
  Report(fmt::format("GameStatus_Init (stored level {})", data->Level));
}

void RunReporter::OnGameOver(const Arguments& args) {
  Report(fmt::format("GameStatus_GameOver ({})", args.Get<bool>(0) ? "completed" : "failed"));
}

void RunReporter::OnInitLevel(const Arguments& args) {
  const auto* level = args.Get<Vellmark::Managers::Level*>(0);
  Report(fmt::format("InitLevel \"{}\"", level->name));
}

}  // namespace app
