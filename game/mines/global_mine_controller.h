#pragma once
// The level's list of every mine in a fixed order: a mine's position is its stored identity.

#include <vector>

#include "framework/actor.h"
#include "platform/ref.h"

namespace Vellmark::Managers {
class LevelManager;
}

namespace Game::Scripts::Actors::Mine {

class MineActor;

/// Hands the level's mine list to the mine-data manager when it starts.
class GlobalMineController : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager> {
 public:
  /// Every mine of the level, in its fixed order.
  std::vector<engine::Ref<MineActor>> mineActors;

  template <class V>
  void EditorFields(V& v) {
    v("mineActors", mineActors);
  }

 protected:
  void MB_Start() override;
};

}  // namespace Game::Scripts::Actors::Mine
