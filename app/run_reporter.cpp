#include "app/run_reporter.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/common/custom_manager_events.h"
#include "game/common/pool_manager.h"
#include "game/economy/data_manager.h"
#include "game/economy/upgrade_types.h"
#include "game/lasers/laser_actor.h"
#include "game/lasers/laser_attack_actor.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "game/mines/mine_data.h"
#include "game/mines/mine_data_manager.h"
#include "game/presentation/joystick_combo_controller.h"
#include "platform/world.h"
#include "shell/level_manager.h"

namespace app {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;

void RunReporter::MB_Listen(bool status) {
  if (auto* game = Manager()) {
    game->Listen(status, "GameStatus_Init", Sub<&RunReporter::OnInit>(this));
    game->Listen(status, "GameStatus_Start", Sub<&RunReporter::OnStart>(this));
    game->Listen(status, "GameStatus_GameOver", Sub<&RunReporter::OnGameOver>(this));
    game->Listen(status, "GameStatus_Restart", Sub<&RunReporter::OnRestart>(this));
  }
  if (auto* levels = Vellmark::Managers::LevelManager::Instance()) {
    levels->Listen(status, "InitLevel", Sub<&RunReporter::OnInitLevel>(this));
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

namespace app {


void RunStats::MB_Listen(bool status) {
  if (auto* levels = Manager()) {
    levels->Listen(status, CustomManagerEvents::EarnMoneyFromMine, Sub<&RunStats::OnEarn>(this));
    levels->Listen(status, CustomManagerEvents::LayerCompleted, Sub<&RunStats::OnLayer>(this));
    levels->Listen(status, CustomManagerEvents::UpdateUpgradeMenuData, Sub<&RunStats::OnMenuData>(this));
    levels->Listen(status, CustomManagerEvents::SendComboCount, Sub<&RunStats::OnCombo>(this));
  }
  if (auto* data = Game::Managers::DataManager::Instance()) {
    data->Listen(status, CustomManagerEvents::ShowMoney, Sub<&RunStats::OnMoney>(this));
  }
  if (auto* game = Vellmark::Managers::GameManager::Instance()) {
    game->Listen(status, "GameStatus_GameOver", Sub<&RunStats::OnGameOver>(this));
  }
}

void RunStats::OnEarn(const Arguments& args) {
  if (args.Length() < 3 || !args.Get<bool>(2)) ++hits;
  const float amount = args.Get<float>(0);
  if (amount > 0.0f) {
    _earned += amount;
    _lastIncome = world().time().unscaledTime;
  }
}

void RunStats::OnGameOver(const Arguments& args) {
  if (!args.Get<bool>(0)) return;
  ++levelsWon;
  levelWonSeconds.push_back(world().time().unscaledTime);
}

void RunStats::WriteTimeline(std::ostream* out, bool header) {
  _timeline = out;
  _nextRow = world().time().unscaledTime;
  _earnedAtRows.clear();
  if (_timeline && header) {
    *_timeline << "seconds,money,incomePerMinute,level,blocksLeft,unlocked,purchases,combo\n";
  }
}

void RunStats::TimelineRow(double now) {
  _earnedAtRows.push_back(_earned);
  // The row a minute back, or the first row while the run is younger.
  constexpr auto kRowsPerMinute = static_cast<std::size_t>(60.0 / kTimelineSeconds);
  const std::size_t back = _earnedAtRows.size() > kRowsPerMinute ? _earnedAtRows.size() - 1 - kRowsPerMinute : 0;
  const double minutes = std::min(60.0, now) / 60.0;
  const double income = minutes > 0 ? (_earnedAtRows.back() - _earnedAtRows[back]) / minutes : 0.0;
  if (_earnedAtRows.size() > kRowsPerMinute + 1) _earnedAtRows.erase(_earnedAtRows.begin());
  auto* game = Vellmark::Managers::GameManager::Instance();
  auto* data = Game::Managers::DataManager::Instance();
  auto* mines = Game::Managers::MineDataManager::Instance();
  auto* combo = world().FindObjectOfType<Game::JoystickComboController>();
  *_timeline << fmt::format("{:.0f},{:.2f},{:.2f},{},{},{},{},{}\n", now, data ? data->Money() : 0.0f, income,
                            game && game->gameData() ? game->gameData()->Level : 0, mines ? mines->WholeMines() : 0,
                            std::max(_unlocked, 0), purchases, combo ? combo->ComboCount() : 0);
}

// Unlocks, the stretches and the timeline, once a frame.
void RunStats::Look(double now) {
  auto* data = Game::Managers::DataManager::Instance();
  auto* lasers = Game::LaserManager::Instance();
  if (!data || !lasers) return;
  int unlocked = 0;
  bool affordable = false;
  bool nextLocked = true;  // only the first locked turret is for sale
  for (const auto& laser : lasers->lasers) {
    if (!laser) continue;
    if (laser->IsUnlocked()) {
      ++unlocked;
      for (Game::UpgradeTypes type : Game::kUpgradeTypes) {
        affordable = affordable || (!data->IsMaxLevel(type, laser->LaserID) &&
                                    static_cast<float>(data->GetPrice(type, laser->LaserID)) <= data->Money());
      }
    } else if (nextLocked) {
      nextLocked = false;
      affordable = affordable || (laser->LaserActor && static_cast<float>(laser->LaserActor->UnlockCost) <= data->Money());
    }
  }
  // Turrets that started unlocked (a stored game) are not counted as unlocked in this run.
  if (_unlocked >= 0) {
    for (int i = _unlocked; i < unlocked; ++i) unlockSeconds.push_back(now);
  }
  if (!lasers->lasers.empty()) _unlocked = std::max(_unlocked, unlocked);
  if (affordable) _lastAffordable = now;
  constexpr double kSettling = 60.0;  // the first minute is the game's opening, not its pace
  if (now > kSettling) {
    longestWithoutIncome = std::max(longestWithoutIncome, now - std::max(_lastIncome, kSettling));
    longestNothingAffordable = std::max(longestNothingAffordable, now - std::max(_lastAffordable, kSettling));
  }
  if (_timeline && now + 1e-9 >= _nextRow) {
    TimelineRow(now);
    _nextRow += kTimelineSeconds;
  }
}

void RunStats::OnMoney(const Arguments& args) {
  const float total = args.Get<float>(0);
  _spent = total < _lastMoney;
  _lastMoney = total;
}

void RunStats::OnMenuData(const Arguments&) {
  purchases += _spent;
  _spent = false;
}

void RunStats::OnCombo(const Arguments& args) { bestCombo = std::max(bestCombo, args.Get<int>(0)); }

void RunStats::MB_LateUpdate() {
  _spent = false;
  Look(world().time().unscaledTime);
}

std::int64_t RunStats::Shots() const {
  std::int64_t shots = 0;
  if (auto* lasers = Game::LaserManager::Instance()) {
    for (const auto& laser : lasers->lasers) {
      if (const Game::LaserAttackActor* attack = laser ? laser->LaserAttackActor.Get() : nullptr) {
        shots += attack->ShotsFired();
      }
    }
  }
  return shots;
}

nlohmann::ordered_json RunStats::Summary() const {
  nlohmann::ordered_json json;
  auto* data = Game::Managers::DataManager::Instance();
  json["money"] = data ? std::round(static_cast<double>(data->Money()) * 100.0) / 100.0 : 0.0;
  json["shots"] = Shots();
  json["hits"] = hits;
  int broken = 0;
  if (auto* mines = Game::Managers::MineDataManager::Instance(); mines && mines->mineData()) {
    for (std::size_t i = 0; i < mines->MineActors.size(); ++i) broken += mines->mineData()->IsBroke(static_cast<int>(i));
  }
  json["minesBroken"] = broken;
  json["layersCompleted"] = layersCompleted;
  json["purchases"] = purchases;
  int unlocked = 0;
  if (auto* lasers = Game::LaserManager::Instance()) {
    for (const auto& laser : lasers->lasers) unlocked += laser && laser->IsUnlocked();
  }
  json["unlocked"] = unlocked;
  json["bestCombo"] = bestCombo;
  json["levelsWon"] = levelsWon;
  const auto rounded = [](const std::vector<double>& times) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (double t : times) list.push_back(std::round(t * 100.0) / 100.0);
    return list;
  };
  json["unlockSeconds"] = rounded(unlockSeconds);
  json["levelWonSeconds"] = rounded(levelWonSeconds);
  json["longestWithoutIncomeSeconds"] = std::round(longestWithoutIncome * 100.0) / 100.0;
  json["longestNothingAffordableSeconds"] = std::round(longestNothingAffordable * 100.0) / 100.0;
  nlohmann::ordered_json pools = nlohmann::ordered_json::object();
  if (auto* manager = Game::PoolManager::Instance()) {
    for (std::size_t kind = 0; kind < Game::kPoolItemTypeCount; ++kind) {
      const auto type = static_cast<Game::PoolItemTypes>(kind);
      pools[std::string(Game::PoolItemTypeName(type))] = manager->Items(type).size();
    }
  }
  json["pools"] = std::move(pools);
  return json;
}

}  // namespace app
