#pragma once
// Vertical swipes move between turrets: a release 200 pixels or more above the press goes
// to the next turret, 200 or more below it to the previous one.

#include "framework/actor.h"
#include "shell/level_manager.h"
#include "platform/ref.h"

namespace Game {

class Joystick;

/// Turns vertical swipes into moves of the laser manager's current turret.
class SwipeController : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager> {
 public:
  /// Screen pixels a swipe must travel vertically.
  static constexpr float kSwipeDistance = 200.0f;
  /// Presses that begin on this joystick swing it rather than swipe.
  engine::Ref<Joystick> joystick;

  template <class V>
  void EditorFields(V& v) {
    v("joystick", joystick);
  }

 protected:
  void MB_Update() override;

 private:
  float _firstTouch = 0.0f;
  float _lastTouch = 0.0f;
  [[maybe_unused]] float _delta = 0.0f;
  bool _pressOnJoystick = false;
};

}  // namespace Game
