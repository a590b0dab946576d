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
  LevelManager* levels = LevelManager::Instance();
  if (!levels) return;
  if (status) {
    levels->Subscribe(CustomManagerEvents::SendJoystickValue, Sub<&LaserMovementActor::GetJoystickValue>(this));
  } else {
    levels->Unsubscribe(CustomManagerEvents::SendJoystickValue, Sub<&LaserMovementActor::GetJoystickValue>(this));
  }
}

void LaserMovementActor::MB_Start() { _dataManager = Managers::DataManager::Instance(); }

void LaserMovementActor::MB_Update() {
  LaserComponentsHelper* unit = laserComponentsHelper.Get();
  if (!unit || !_dataManager) return;
  // The cheap flags first: most frames of a locked or waiting turret end here.
  if (!unit->IsLevelStarted() || unit->IsLevelFinished() || unit->IsOpenUpgradeMenu()) return;
  if (!unit->IsUnlocked()) return;
  float speed = unit->LaserProperty().rotateSpeed + _dataManager->GetTurnSpeedFactor(unit->LaserID);
  transform().Rotate(glm::vec3(0.0f, 1.0f, 0.0f), world().time().deltaTime * speed * _rotateDegreesPerSecond);
}

void LaserMovementActor::GetJoystickValue(const Arguments& arguments) {
  _joystickMagnitude = arguments.Get<float>(1);
  if (laserComponentsHelper && _joystickMagnitude > laserComponentsHelper->LaserProperty().actThreshold) {
    _joystickDirection = arguments.Get<glm::vec3>(0);
  }
}

}  // namespace Game
