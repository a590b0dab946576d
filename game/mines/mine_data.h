#pragma once
// The stored broken state of every mine of the level, one flag per position in the level's
// mine list. One record for the whole game.

#include <vector>

#include "framework/entity.h"
#include "platform/ref.h"

namespace Game::Scripts::Actors::Mine {
class MineActor;
}

namespace Game::Scripts::Entities {

/// Stored under "__ENTITY(MineData)#default".
class MineData : public Vellmark::ManagerFramework::Entity<MineData> {
 public:
  /// True at position i when the mine at position i of the level's list is broken.
  std::vector<bool> MineActorsBrokeStatus;

  bool Init() override { return true; }

  /// Sizes the list to `mines`: a list shorter than the level's is padded with false and
  /// saved; a longer one is kept as it is (another level may use the rest).
  void CreateList(const std::vector<engine::Ref<Actors::Mine::MineActor>>& mines);
  /// Sets every flag false and saves: the next level starts whole.
  void ClearAll();
  /// Sets flag `index` (the list grows to reach it) and saves at once.
  void SaveBrokeStatus(int index, bool status);
  /// Saves the record.
  void SaveAll() { Save(); }
  /// Flag `index`; false outside the list.
  bool IsBroke(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < MineActorsBrokeStatus.size() &&
           MineActorsBrokeStatus[static_cast<std::size_t>(index)];
  }

  template <class V>
  void Describe(V& v) {
    v("MineActorsBrokeStatus", MineActorsBrokeStatus);
  }
};

}  // namespace Game::Scripts::Entities
