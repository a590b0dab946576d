#pragma once
// The plain component of a turret that holds its unlock price.

#include "platform/component.h"
#include "platform/ref.h"

namespace Game {

class LaserComponentsHelper;

/// Read by the unlock canvas and the unlock menu.
class LaserActor : public engine::Component {
 public:
  // Components
  engine::Ref<LaserComponentsHelper> laserComponentsHelper;
  /// Money needed to unlock this turret.
  int UnlockCost = 0;

  template <class V>
  void EditorFields(V& v) {
    v("laserComponentsHelper", laserComponentsHelper);
    v("UnlockCost", UnlockCost);
  }
};

}  // namespace Game
