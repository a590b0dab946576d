#pragma once
// The presentation's classes under the names scene data gives them, and their rules.

#include "platform/scene/type_registry.h"

namespace Game {

/// HUD, upgrade and unlock menus, joystick and combos, cameras, swipes, effects and sound cues; a camera per turret and the combo ring.
void RegisterPresentationTypes(engine::TypeRegistry& registry);

}  // namespace Game
