#include "game/economy/registration.h"

#include "game/economy/data_manager.h"
#include "game/economy/unlock_menu_actor.h"
#include "game/economy/upgrade_menu_actor.h"
#include "game/economy/upgrade_menu_controller.h"
#include "game/economy/upgrade_types.h"
#include "platform/scene/enum_table.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"

template <>
struct engine::EnumTable<Game::UpgradeTypes> {
  using E = Game::UpgradeTypes;
  static constexpr EnumEntry<E> kEntries[] = {{"Income", E::Income},
                                              {"Power", E::Power},
                                              {"AttackCapacity", E::AttackCapacity},
                                              {"TurnSpeed", E::TurnSpeed},
                                              {"FireRate", E::FireRate}};
};

namespace Game {

void RegisterEconomyTypes(engine::TypeRegistry& r) {
  r.AddComponent<Managers::DataManager>("DataManager");
  r.AddComponent<UpgradeMenuActor>("UpgradeMenuActor");
  r.AddComponent<UpgradeMenuController>("UpgradeMenuController");
  r.AddComponent<Actors::UnlockMenuActor>("UnlockMenuActor");
}

}  // namespace Game
