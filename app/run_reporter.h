#pragma once
// Prints the game's status changes to the console, so a headless run tells what happened.

#include <string_view>

#include "framework/actor.h"
#include "shell/game_manager.h"

namespace app {

class RunReporter : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::GameManager> {
 protected:
  void MB_Listen(bool status) override;

 private:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void Report(std::string_view what);
  void OnInit(const Arguments& args);
  void OnStart(const Arguments&) { Report("GameStatus_Start"); }
  void OnGameOver(const Arguments& args);
  void OnRestart(const Arguments&) { Report("GameStatus_Restart"); }
  void OnInitLevel(const Arguments& args);
};

}  // namespace app
