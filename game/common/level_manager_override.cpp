/*
 * Switches multi-touch off once the base level manager has woken, and adds two subscriptions whose
 * handlers are empty.
 */
#include "game/common/level_manager_override.h"

#include "game/common/custom_manager_events.h"
#include "platform/input.h"
#include "platform/world.h"

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;

void LevelManagerOverride::MB_Awake() {
  LevelManager::MB_Awake();
  world().input().SetMultiTouchEnabled(false);
}

void LevelManagerOverride::MB_Listen(bool status) {
  // The base gets the same `status`, so its subscriptions and these two change together.
  LevelManager::MB_Listen(status);
  Listen(status, CustomManagerEvents::LayerCompleted, Sub<&LevelManagerOverride::LayerCompleted>(this));
  Listen(status, "InitLevel", Sub<&LevelManagerOverride::InitLevel>(this));
}
