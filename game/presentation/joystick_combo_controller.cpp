/*
 * Counts passes of the joystick around a ring of points. Each frame reads the stick's direction,
 * marks the points it reaches, runs the pause timer and, once every point is marked, raises the
 * count and announces it. At level start the ring is cleared and the controller sends itself out
 * as a DamageCombo.
 */
#include "game/presentation/joystick_combo_controller.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "game/common/custom_manager_events.h"
#include "game/presentation/joystick.h"
#include "platform/input.h"
#include "platform/world.h"
#include "shell/level_manager.h"

namespace Game {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::LevelManager;

void JoystickComboController::MB_Listen(bool status) {
  if (LevelManager* levels = LevelManager::Instance()) {
    levels->Listen(status, "InitLevel", Sub<&JoystickComboController::InitLevel>(this));
  }
}

void JoystickComboController::InitLevel(const Arguments&) {
  ResetAllNode();
  Push(CustomManagerEvents::SendComboController, {static_cast<DamageCombo*>(this)});
}

void JoystickComboController::ResetAllNode() {
  _targetIndexRight = -1;
  _targetIndexLeft = -1;
  for (JoystickComboNode& node : nodes) node.active = false;
}

// Wraps a ring index: with 8 nodes, -1 becomes 7 and 8 becomes 0. An empty ring would divide by
// zero, so MB_Update returns before it gets here.
int JoystickComboController::Wrap(int value) const {
  const float n = static_cast<float>(nodes.size());
  const float t = static_cast<float>(value);
  float wrapped = t - std::floor(t / n) * n;
  if (wrapped < 0.0f) wrapped = 0.0f;
  if (wrapped > n) wrapped = n;
  return static_cast<int>(wrapped);
}

void JoystickComboController::MB_Update() {
  if (nodes.empty()) return;
  const Joystick* stick = joystick.Get();
  const glm::vec2 direction = stick != nullptr ? stick->Direction() : glm::vec2(0.0f);
  if (world().input().PointerDown()) ResetAllNode();

  // The neighbours change inside the loop, so later points of the list can be reached in
  // the same frame.
  for (JoystickComboNode& node : nodes) {
    // -1 means no point is reached yet, so any point may open the pass; after that only the
    // neighbours count, such as 2 and 4 after 3.
    const bool candidate = node.index == _targetIndexRight || _targetIndexRight == -1 ||
                           node.index == _targetIndexLeft || _targetIndexLeft == -1;
    if (!candidate) continue;
    // A point answers to the stick being far away: one at (-1.5, 0) is reached with the stick at
    // (1, 0), 2.5 away, but not with it at rest, 1.5 away.
    if (glm::distance(node.targetDirection, direction) >= distanceThreshold) {
      _targetIndexRight = Wrap(node.index + 1);
      _targetIndexLeft = Wrap(node.index - 1);
      node.active = true;
      _currentResetDuration = 0.0f;
    }
  }

  _currentResetDuration += world().time().deltaTime;
  if (_currentResetDuration >= resetDuration) {
    ResetAllNode();
    _currentResetDuration = 0.0f;
    _comboCount = 0;
  }

  for (const JoystickComboNode& node : nodes) {
    if (!node.active) return;
  }
  ++_comboCount;
  ResetAllNode();
  Push(CustomManagerEvents::SendComboCount, {_comboCount});
}

}  // namespace Game
