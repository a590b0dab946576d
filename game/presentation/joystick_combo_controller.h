#pragma once
// Combos from swings of the joystick: the ring's points are reached one after another,
// neighbour to neighbour; a full ring is one combo, and a pause of half a second drops the
// count. Every shot's damage grows with the count.

#include <vector>

#include <glm/vec2.hpp>

#include "game/lasers/damage_combo.h"
#include "platform/ref.h"

namespace Game {

class Joystick;

/// One point of the ring.
struct JoystickComboNode {
  /// The point's position in the joystick's direction plane.
  glm::vec2 targetDirection{0.0f};
  /// The point's place in the ring, 0 … n − 1.
  int index = 0;
  /// Reached in the current pass.
  bool active = false;

  template <class V>
  void EditorFields(V& v) {
    v("targetDirection", targetDirection);
    v("index", index);
  }
};

/// Watches the joystick's direction every frame and counts combos.
class JoystickComboController : public DamageCombo {
 public:
  // Properties
  std::vector<JoystickComboNode> nodes;
  // Components
  engine::Ref<Joystick> joystick;

  template <class V>
  void EditorFields(V& v) {
    v("nodes", nodes);
    v("joystick", joystick);
  }

  /// A point is reached when the direction lies at least this far from its target.
  static constexpr float distanceThreshold = 2.4f;
  /// Seconds without a reached point after which the count drops to 0.
  static constexpr float resetDuration = 0.5f;

  int targetIndexRight() const { return _targetIndexRight; }
  int targetIndexLeft() const { return _targetIndexLeft; }

  /// Clears every point and both neighbours; the count and the pause timer stay.
  void ResetAllNode();

 protected:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void MB_Listen(bool status) override;
  void MB_Update() override;

 private:
  void InitLevel(const Arguments&);
  int Wrap(int value) const;

  int _targetIndexRight = -1;
  int _targetIndexLeft = -1;
  float _currentResetDuration = 0.0f;
};

}  // namespace Game
