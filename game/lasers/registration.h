#pragma once
// The turrets' classes under the names scene data gives them, and the turrets' rules.

#include "platform/scene/type_registry.h"

namespace Game {

/// The turrets, their parts, the projectile, the floating money texts and the turret data asset; turret numbering and colours.
void RegisterLaserTypes(engine::TypeRegistry& registry);

}  // namespace Game
