#pragma once
// What a run tells: the game's status changes as console lines, and the tallies of play that
// end the summary, gathered from the game's events and its managers.

#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/actor.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"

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

/// Counts the hits, cleared layers, purchases and the best combo of this run.
class RunStats : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager> {
 public:
  std::int64_t hits = 0;
  std::int64_t layersCompleted = 0;
  std::int64_t purchases = 0;
  int bestCombo = 0;

  /// Shots the turrets have launched, counted where they fire.
  std::int64_t Shots() const;

  /// The tallies above with what the managers hold now: money, broken mines, unlocked
  /// turrets and the pools' sizes by kind.
  nlohmann::ordered_json Summary() const;

 protected:
  void MB_Listen(bool status) override;
  void MB_LateUpdate() override;

 private:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void OnEarn(const Arguments&) { ++hits; }
  void OnLayer(const Arguments&) { ++layersCompleted; }
  void OnMoney(const Arguments& args);
  void OnMenuData(const Arguments&);
  void OnCombo(const Arguments& args);

  // A purchase shows as a lower total followed at once by the menus' refresh; a failed
  // click refreshes them too, and an unlock lowers the total alone.
  float _lastMoney = 0.0f;
  bool _spent = false;
};

}  // namespace app
