#pragma once
// The economy's classes under the names scene data gives them.

#include "platform/scene/type_registry.h"

namespace Game {

/// Money and the upgrade records.
void RegisterEconomyTypes(engine::TypeRegistry& registry);

}  // namespace Game
