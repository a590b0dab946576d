#pragma once
// What a run tells: the game's status changes as console lines, and the tallies of play that
// end the summary, gathered from the game's events and its managers.

#include <cstdint>
#include <ostream>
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

/// Counts the shots, hits, cleared layers, purchases, won levels and the best combo of this
/// run, times its unlocks and wins, measures its longest stretches without income and with
/// nothing affordable, and writes its timeline when asked.
class RunStats : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager> {
 public:
  /// Hits of projectiles; the splash of a hit is no hit of its own.
  std::int64_t hits = 0;
  std::int64_t layersCompleted = 0;
  std::int64_t purchases = 0;
  int levelsWon = 0;
  int bestCombo = 0;
  /// Seconds of play at which each turret after the first was unlocked, and each level won.
  std::vector<double> unlockSeconds, levelWonSeconds;
  /// After the first minute: the longest time between two pay-outs, and the longest time
  /// in which neither an upgrade of an unlocked turret nor the next unlock was affordable.
  double longestWithoutIncome = 0.0, longestNothingAffordable = 0.0;

  /// Rows go to `out` every kTimelineSeconds of play from now on, after a header when
  /// `header`; null stops.
  static constexpr double kTimelineSeconds = 10.0;
  void WriteTimeline(std::ostream* out, bool header = true);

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
  void OnEarn(const Arguments& args);
  void OnLayer(const Arguments&) { ++layersCompleted; }
  void OnMoney(const Arguments& args);
  void OnMenuData(const Arguments&);
  void OnCombo(const Arguments& args);
  void OnGameOver(const Arguments& args);
  void Look(double now);
  void TimelineRow(double now);

  // A purchase shows as a lower total followed at once by the menus' refresh; a failed
  // click refreshes them too, and an unlock lowers the total alone.
  float _lastMoney = 0.0f;
  bool _spent = false;
  int _unlocked = -1;  // unknown before the first look
  double _lastIncome = 0.0, _lastAffordable = 0.0;
  double _earned = 0.0;
  std::ostream* _timeline = nullptr;
  double _nextRow = 0.0;
  // The money earned so far at each of the last rows, for the income of the last minute.
  std::vector<double> _earnedAtRows;
};

}  // namespace app
