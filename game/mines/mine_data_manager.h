#pragma once
// Keeps the level's mine list and the stored broken flags that go with it, ends the level
// when its last mine breaks, and says how much richer a level's mines are than the first's.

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

  /// Each level's mines have this many times the health of the level before, and pay this
  /// many times as much, counted from the stored level number.
  float levelHealthGrowth = 1.0f;
  float levelEarnGrowth = 1.0f;
  /// Seconds from the last mine's break to the success menu.
  float levelWonDelay = 1.0f;

  template <class V>
  void EditorFields(V& v) {
    v("levelHealthGrowth", levelHealthGrowth);
    v("levelEarnGrowth", levelEarnGrowth);
    v("levelWonDelay", levelWonDelay);
  }

  struct Growth {
    float health = 1.0f;
    float earn = 1.0f;
  };
  /// The factors of the stored level `level` (0 for the first).
  Growth LevelGrowth(int level) const;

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
  /// Stores the mine at `index` as broken; when no mine of the level is left whole, the
  /// level's actor reports success.
  void MineBroke(int index);
  /// Mines of the level not stored as broken.
  int WholeMines() const { return _wholeMines; }

 protected:
  void MB_Listen(bool status) override;

 private:
  void GameStatus_GameOver(const Vellmark::ManagerFramework::Arguments& args);
  void LevelWon();

  std::shared_ptr<Scripts::Entities::MineData> _mineData;
  // Positions by mine, the first where a mine is listed twice: every mine asks at start.
  std::unordered_map<const MineActor*, int> _indexOf;
  int _wholeMines = 0;
};

}  // namespace Game::Managers
