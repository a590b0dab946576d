#pragma once
// The engine's own components and data assets, under the names scene data gives them.

#include "platform/scene/type_registry.h"

namespace engine {

/// Cameras, renderers, effects, lines, UI, physics bodies and colliders, and materials.
void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace engine
