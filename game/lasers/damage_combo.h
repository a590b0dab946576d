#pragma once
// The combo count a turret's shots grow with. What builds the count (the joystick's ring)
// sits above the turrets, so the turrets know only this base.

#include "framework/actor.h"
#include "shell/level_manager.h"

namespace Game {

/// Announced on "SendComboController" as a `DamageCombo*`.
class DamageCombo : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager> {
 public:
  /// Combos completed since the count was last dropped.
  int ComboCount() const { return _comboCount; }
  void SetComboCount(int value) { _comboCount = value; }

 protected:
  int _comboCount = 0;
};

}  // namespace Game
