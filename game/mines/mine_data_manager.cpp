#include "game/mines/mine_data_manager.h"

#include <algorithm>
#include <cmath>

#include "game/mines/mine_actor.h"
#include "platform/console.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "shell/game_manager.h"
#include "shell/level_actor.h"
#include "shell/level_manager.h"

namespace Game::Scripts::Entities {

void MineData::CreateList(const std::vector<engine::Ref<Actors::Mine::MineActor>>& mines) {
  if (MineActorsBrokeStatus.size() >= mines.size() && !MineActorsBrokeStatus.empty()) return;
  // A stored list is only ever extended: its flags keep their positions.
  for (std::size_t i = MineActorsBrokeStatus.size(); i < mines.size(); ++i) {
    const Actors::Mine::MineActor* mine = mines[i].Get();
    MineActorsBrokeStatus.push_back(mine && mine->_isBroke);
  }
  Save();
}

void MineData::ClearAll() {
  std::fill(MineActorsBrokeStatus.begin(), MineActorsBrokeStatus.end(), false);
  Save();
}

void MineData::SaveBrokeStatus(int index, bool status) {
  if (index < 0) return;
  auto i = static_cast<std::size_t>(index);
  if (i >= MineActorsBrokeStatus.size()) MineActorsBrokeStatus.resize(i + 1, false);
  MineActorsBrokeStatus[i] = status;
  Save();
}

}  // namespace Game::Scripts::Entities

namespace Game::Managers {

using Scripts::Entities::MineData;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::GameManager;
using Vellmark::Managers::LevelManager;

namespace {
// Past this many levels the mines grow no more, so health and pay stay finite.
constexpr int kMaxGrowthLevel = 60;
}  // namespace

void MineDataManager::MB_Listen(bool status) {
  if (GameManager* game = GameManager::Instance()) {
    game->Listen(status, "GameStatus_GameOver", Sub<&MineDataManager::GameStatus_GameOver>(this));
  }
}

MineDataManager::Growth MineDataManager::LevelGrowth(int level) const {
  const auto steps = static_cast<float>(std::clamp(level, 0, kMaxGrowthLevel));
  return {std::pow(levelHealthGrowth, steps), std::pow(levelEarnGrowth, steps)};
}

void MineDataManager::GetData(const std::vector<engine::Ref<MineActor>>& mineActors) {
  MineActors = mineActors;
  _indexOf.clear();
  for (std::size_t i = 0; i < MineActors.size(); ++i) {
    if (const MineActor* mine = MineActors[i].Get()) _indexOf.emplace(mine, static_cast<int>(i));
  }
  _mineData = MineData::Get("default");
  if (!_mineData) {
    _mineData = MineData::New();
    if (!_mineData->Register(world(), "default")) world().console().Error("Mine Data could not be registered!");
  }
  _mineData->Load();
  _mineData->CreateList(MineActors);
  _wholeMines = 0;
  for (std::size_t i = 0; i < MineActors.size(); ++i) _wholeMines += !_mineData->IsBroke(static_cast<int>(i));
  // A level stored with every mine broken (kept by an older version, which never ended a
  // level) is won as soon as it has been restored, instead of leaving an empty field.
  if (!MineActors.empty() && _wholeMines == 0) {
    world().tweens().DelayedCall(0.05f, [this] { LevelWon(); });
  }
}

void MineDataManager::MineBroke(int index) {
  if (!_mineData || index < 0) return;
  // Once the game is over the flags belong to the next level: a shot still in flight
  // breaks nothing there.
  if (GameManager* game = GameManager::Instance(); game && game->IsGameOver()) return;
  const bool wasWhole = static_cast<std::size_t>(index) < MineActors.size() && !_mineData->IsBroke(index);
  _mineData->SaveBrokeStatus(index, true);
  if (!wasWhole) return;
  if (--_wholeMines == 0) LevelWon();
}

void MineDataManager::LevelWon() {
  LevelManager* levels = LevelManager::Instance();
  Vellmark::Actors::LevelActor* level = levels ? levels->levelActor.Get() : nullptr;
  if (!level) {
    world().console().Error("Every mine is broken but the level has no LevelActor to end it");
    return;
  }
  level->FinishLevel(true, levelWonDelay);
}

void MineDataManager::GameStatus_GameOver(const Vellmark::ManagerFramework::Arguments& args) {
  // The flags describe the level being played: a won level's are cleared, so the next
  // level starts whole (a relaunch on the success menu too). A lost level keeps them.
  if (!args.Get<bool>(0) || !_mineData) return;
  _mineData->ClearAll();
  _wholeMines = static_cast<int>(MineActors.size());
}

void MineDataManager::SaveMines() {
  if (_mineData) _mineData->SaveAll();
}

int MineDataManager::IndexOf(const MineActor& mine) const {
  auto it = _indexOf.find(&mine);
  // The list holds weak references: a mine gone since is no longer found.
  if (it == _indexOf.end() || MineActors[static_cast<std::size_t>(it->second)].Get() != &mine) return -1;
  return it->second;
}

}  // namespace Game::Managers
