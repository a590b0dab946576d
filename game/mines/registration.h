#pragma once
// The mines' classes under the names scene data gives them, and the mines' rules.

#include "platform/scene/type_registry.h"

namespace Game {

/// The mines, their groups, builder and effects, and the mine kind asset; where a mine sits and which level lists it.
void RegisterMineTypes(engine::TypeRegistry& registry);

}  // namespace Game
