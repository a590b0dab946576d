#pragma once
// F9 and F10 end the level as completed or failed, through the level manager's debug operations.

#include "platform/component.h"
#include "platform/input.h"
#include "platform/world.h"
#include "shell/level_manager.h"

namespace app {

/// Binds the debug keys to the level manager's debug operations.
class DebugLevelKeys : public engine::Component {
 protected:
  void Update() override {
    Vellmark::Managers::LevelManager* levels = Vellmark::Managers::LevelManager::Instance();
    if (!levels) return;
    if (world().input().KeyDown(engine::Key::F9)) levels->Debug_LevelComplete();
    if (world().input().KeyDown(engine::Key::F10)) levels->Debug_LevelFailed();
  }
};

}  // namespace app
