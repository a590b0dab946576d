/*
 * Builds the one table of classes and rules that scene data is read against, by running each
 * part's own registration in turn; it is filled on first use and shared by const reference
 * afterwards, so nobody can add types to it later.
 */
#include "app/component_registry.h"

#include "app/debug_level_keys.h"
#include "game/common/registration.h"
#include "game/economy/registration.h"
#include "game/lasers/registration.h"
#include "game/mines/registration.h"
#include "game/presentation/registration.h"
#include "platform/scene/engine_types.h"
#include "shell/registration.h"

namespace app {

void RegisterTypes(engine::TypeRegistry& r) {
  engine::RegisterEngineTypes(r);
  Vellmark::Managers::RegisterShellTypes(r);
  r.AddComponent<DebugLevelKeys>("DebugLevelKeys");
  Game::RegisterCommonTypes(r);
  Game::RegisterLaserTypes(r);
  Game::RegisterMineTypes(r);
  Game::RegisterEconomyTypes(r);
  Game::RegisterPresentationTypes(r);
}

const engine::TypeRegistry& GameTypes() {
  static const engine::TypeRegistry registry = [] {
    engine::TypeRegistry made;
    RegisterTypes(made);
    return made;
  }();
  return registry;
}

}  // namespace app
