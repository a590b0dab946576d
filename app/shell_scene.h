#pragma once
// The scene the runner plays until the shipped scene and its asset format arrive: the
// shell's managers, the menus with their buttons, and seven empty levels (one tutorial,
// two ordered, four random).

#include "platform/prefab.h"

namespace app {

/// The shell scene. F9 and F10 end the level as completed or failed.
engine::SceneDef ShellScene();

}  // namespace app
