/*
 * Turns a turret steadily about its own up axis while its level runs, its upgrade menu is closed
 * and it is unlocked. The speed is worked out anew each frame from the unit's flags, its tuning
 * and the economy's factor, so no state has to be reset when one of them changes. Joystick
 * messages are only recorded here and do not steer the turning.
 */
#include "game/lasers/laser_movement_actor.h"

#include "game/common/custom_manager_events.h"
#include "game/economy/data_manager.h"
#include "game/lasers/laser_components_helper.h"
#include "platform/world.h"
#include "shell/level_manager.h"

namespace Game {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::LevelManager;

void LaserMovementActor::MB_Listen(bool status) {
  if (LevelManager* levels = LevelManager::Instance()) {
    levels->Listen(status, CustomManagerEvents::SendJoystickValue, Sub<&LaserMovementActor::GetJoystickValue>(this));
  }
}

void LaserMovementActor::MB_Start() { _dataManager = Managers::DataManager::Instance(); }

float LaserMovementActor::DegreesPerSecond() const {
  LaserComponentsHelper* unit = laserComponentsHelper.Get();
  if (!unit || !_dataManager) return 0.0f;
  // The cheap flags first: most frames of a locked or waiting turret end here.
  if (!unit->IsLevelStarted() || unit->IsLevelFinished() || unit->IsOpenUpgradeMenu()) return 0.0f;
  if (!unit->IsUnlocked()) return 0.0f;
  // The factor is added to the base, not multiplied: rotateSpeed 10 with a factor of 0.5 gives
  // 10.5, times 10 is 105 degrees per second.
  float speed = unit->LaserProperty().rotateSpeed + _dataManager->GetTurnSpeedFactor(unit->LaserID);
  return speed * _rotateDegreesPerSecond;
}

void LaserMovementActor::MB_Update() {
  const float degreesPerSecond = DegreesPerSecond();
  if (degreesPerSecond == 0.0f) return;
  transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), world().time().deltaTime * degreesPerSecond);
}

void LaserMovementActor::GetJoystickValue(const Arguments& arguments) {
  _joystickMagnitude = arguments.Get<float>(1);
  // At or below the threshold the previous direction stays, while the magnitude above is stored
  // regardless.
  if (laserComponentsHelper && _joystickMagnitude > laserComponentsHelper->LaserProperty().actThreshold) {
    _joystickDirection = arguments.Get<glm::vec3>(0);
  }
}

}  // namespace Game
