#pragma once
// The list of parts whose classes scene data may name; each registers its own classes, enum
// names, tree rules and data-asset rules beside them.

#include "platform/scene/type_registry.h"

namespace app {

/// Registers the engine's, the shell's, the app's and each game part's classes and rules.
void RegisterTypes(engine::TypeRegistry& registry);

/// The registry above, made once.
const engine::TypeRegistry& GameTypes();

}  // namespace app
