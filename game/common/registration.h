#pragma once
// The game's shared classes under the names scene data gives them, and the pool's rule.

#include "platform/scene/type_registry.h"

namespace Game {

/// The game's level manager and level types, the pool and the trigger relays.
void RegisterCommonTypes(engine::TypeRegistry& registry);

}  // namespace Game
