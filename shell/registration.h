#pragma once
// The shell's classes under the names scene data gives them.

#include "platform/scene/type_registry.h"

namespace Vellmark::Managers {

/// The status flow, analytics, haptics, sound and the menus' actor.
void RegisterShellTypes(engine::TypeRegistry& registry);

}  // namespace Vellmark::Managers
