#pragma once
// The economy's classes under the names scene data gives them.

#include "platform/scene/type_registry.h"

namespace Game {

/// Money and upgrade records and the upgrade and unlock menus.
void RegisterEconomyTypes(engine::TypeRegistry& registry);

}  // namespace Game
