/*
 * Compares the height of a press with that of its release and steps the current turret once per
 * swipe, on release.
 */
#include "game/presentation/swipe_controller.h"

#include <cmath>

#include "game/lasers/laser_manager.h"
#include "game/presentation/joystick.h"
#include "platform/input.h"
#include "platform/world.h"

namespace Game {

void SwipeController::MB_Update() {
  const engine::Input& input = world().input();
  if (input.PointerDown()) {
    _firstTouch = input.PointerPosition().y;
    // The event system runs before game code, so the joystick already knows of this press.
    const Joystick* stick = joystick.Get();
    _pressOnJoystick = stick != nullptr && stick->IsPressed();
  }
  if (!input.PointerUp()) return;
  _lastTouch = input.PointerPosition().y;
  if (_pressOnJoystick) return;
  // Exactly 200 counts: a press at 500 released at 300 steps back, while 300 to 480 travels only
  // 180 and is ignored.
  if (std::fabs(_firstTouch - _lastTouch) < kSwipeDistance) return;
  LaserManager* lasers = LaserManager::Instance();
  if (lasers == nullptr) return;
  if (_firstTouch > _lastTouch) {
    lasers->DecrementCurrentLaser();
  } else {
    lasers->IncrementCurrentLaser();
  }
}

}  // namespace Game
