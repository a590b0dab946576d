#pragma once
// Every class scene data may name, across all layers, and the rules a built scene or level
// and a data asset must keep.

#include "platform/scene/type_registry.h"

namespace app {

/// Registers the engine's, the shell's and the game's components and data assets, and the
/// rules over built trees (turret numbering, mine lists, pool entries, colours, combo ring,
/// mine kinds).
void RegisterTypes(engine::TypeRegistry& registry);

/// The registry above, made once.
const engine::TypeRegistry& GameTypes();

}  // namespace app
