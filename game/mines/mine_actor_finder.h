#pragma once
// Sits on a mine's collider object so a projectile that touches the collider finds the mine.

#include "platform/component.h"
#include "platform/ref.h"

namespace Game::Scripts::Actors::Mine {

class MineActor;

/// Points from a collider object to its mine.
class MineActorFinder : public engine::Component {
 public:
  /// "Component": the mine this collider belongs to.
  engine::Ref<MineActor> mineActor;

  template <class V>
  void EditorFields(V& v) {
    v("mineActor", mineActor);
  }

  /// The mine, or null once it is gone.
  MineActor* GetMineActor() const { return mineActor.Get(); }
};

}  // namespace Game::Scripts::Actors::Mine
