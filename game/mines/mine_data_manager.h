#pragma once
// Keeps the level's mine list and the stored broken flags that go with it.

#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/manager.h"
#include "game/mines/mine_data.h"
#include "platform/ref.h"

namespace Game::Managers {

/// The single keeper of the mines' stored state, reached through `Instance()`.
class MineDataManager : public Vellmark::ManagerFramework::Manager<MineDataManager> {
 public:
  using MineActor = Scripts::Actors::Mine::MineActor;

  /// The level's mines in their fixed order; a mine's position is its identity in the record.
  std::vector<engine::Ref<MineActor>> MineActors;

  /// The stored flags; null until `GetData`.
  Scripts::Entities::MineData* mineData() const { return _mineData.get(); }

  /// Takes the level's list, gets or creates, registers and loads the record, and sizes it.
  void GetData(const std::vector<engine::Ref<MineActor>>& mineActors);
  /// Saves the record.
  void SaveMines();
  /// The position of `mine` in `MineActors`, or -1.
  int IndexOf(const MineActor& mine) const;

 private:
  std::shared_ptr<Scripts::Entities::MineData> _mineData;
  // Positions by mine, the first where a mine is listed twice: every mine asks at start.
  std::unordered_map<const MineActor*, int> _indexOf;
};

}  // namespace Game::Managers
