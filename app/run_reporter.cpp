/*
 * Listens to the game's events to write console lines and keep tallies, and reads the managers for
 * the rest of the summary. RunReporter turns each status event into one timed line and keeps no
 * state. RunStats counts as events arrive, while Summary and Shots read the managers at the moment
 * they are called. Purchases have no event of their own here, so they are inferred from the order
 * of two others within a frame.
 */
#include "app/run_reporter.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "game/common/custom_manager_events.h"
#include "game/common/pool_manager.h"
#include "game/economy/data_manager.h"
#include "game/lasers/laser_attack_actor.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "game/mines/mine_data.h"
#include "game/mines/mine_data_manager.h"
#include "platform/world.h"
#include "shell/level_manager.h"

namespace app {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;

// The flag goes unchanged to each Listen call, so one list serves both of its values and a new
// event needs a single line here.
void RunReporter::MB_Listen(bool status) {
  if (auto* game = Manager()) {
    game->Listen(status, "GameStatus_Init", Sub<&RunReporter::OnInit>(this));
    game->Listen(status, "GameStatus_Start", Sub<&RunReporter::OnStart>(this));
    game->Listen(status, "GameStatus_GameOver", Sub<&RunReporter::OnGameOver>(this));
    game->Listen(status, "GameStatus_Restart", Sub<&RunReporter::OnRestart>(this));
  }
  // This event belongs to the level manager and not to the actor's own manager, so it is looked up
  // separately and skipped when there is none.
  if (auto* levels = Vellmark::Managers::LevelManager::Instance()) {
    levels->Listen(status, "InitLevel", Sub<&RunReporter::OnInitLevel>(this));
  }
}

// Stamps the line with unscaled time, which slowing or pausing the game's time scale does not
// affect.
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
  // Money totals are published by the data manager, the other four events by the level manager.
  if (auto* data = Game::Managers::DataManager::Instance()) {
    data->Listen(status, CustomManagerEvents::ShowMoney, Sub<&RunStats::OnMoney>(this));
  }
}

// Compares each total with the one before: 100 then 70 sets the mark, and a following 75 clears it
// again.
void RunStats::OnMoney(const Arguments& args) {
  const float total = args.Get<float>(0);
  _spent = total < _lastMoney;
  _lastMoney = total;
}

// Adds 1 only if the latest total was a drop, then clears the mark so that a second refresh does
// not count the same purchase twice.
void RunStats::OnMenuData(const Arguments&) {
  purchases += _spent;
  _spent = false;
}

void RunStats::OnCombo(const Arguments& args) { bestCombo = std::max(bestCombo, args.Get<int>(0)); }

// Drops the mark at the end of the frame; otherwise an unlock, which lowers the total alone, would
// be counted as a purchase at the next menu refresh.
void RunStats::MB_LateUpdate() { _spent = false; }

// Adds up the counters the turrets' attack actors hold, passing over empty slots and turrets
// without such an actor.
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
  // The ordered type keeps keys as inserted, so the order of the statements below is the order of
  // the output.
  nlohmann::ordered_json json;
  auto* data = Game::Managers::DataManager::Instance();
  // Rounds to two decimals: 12.3456 becomes 1235 hundredths and is written as 12.35.
  json["money"] = data ? std::round(static_cast<double>(data->Money()) * 100.0) / 100.0 : 0.0;
  json["shots"] = Shots();
  json["hits"] = hits;
  // Counts blocks broken in the current mine data, unlike the tallies above, which add up over the
  // run.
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
  nlohmann::ordered_json pools = nlohmann::ordered_json::object();
  if (auto* manager = Game::PoolManager::Instance()) {
    // Each kind gets a key even when its pool is empty; without a pool manager the whole object
    // stays empty.
    for (std::size_t kind = 0; kind < Game::kPoolItemTypeCount; ++kind) {
      const auto type = static_cast<Game::PoolItemTypes>(kind);
      pools[std::string(Game::PoolItemTypeName(type))] = manager->Items(type).size();
    }
  }
  json["pools"] = std::move(pools);
  return json;
}

}  // namespace app
