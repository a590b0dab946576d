#include "game/mines/mine_data_manager.h"

#include "game/mines/mine_actor.h"
#include "platform/console.h"
#include "platform/world.h"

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
