#pragma once
// Prints the game's status changes to the console, so a headless run tells what happened.

#include "framework/actor.h"
#include "shell/game_manager.h"

namespace app {

class RunReporter : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::GameManager> {
 protected:
  void MB_Listen(bool status) override;

 private:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void Report(const char* what, const Arguments& args);
  void OnInit(const Arguments& args);
  void OnStart(const Arguments& args) { Report("GameStatus_Start", args); }
  void OnGameOver(const Arguments& args);
  void OnRestart(const Arguments& args) { Report("GameStatus_Restart", args); }
  void OnInitLevel(const Arguments& args);
};

}  // namespace app
