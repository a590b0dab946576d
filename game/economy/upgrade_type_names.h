#pragma once
// The upgrade kinds under the names scene data gives them. A class with an `UpgradeTypes`
// field is registered with this in view, or its field reads as a bare number.

#include "game/economy/upgrade_types.h"
#include "platform/scene/enum_table.h"

template <>
struct engine::EnumTable<Game::UpgradeTypes> {
  using E = Game::UpgradeTypes;
  static constexpr EnumEntry<E> kEntries[] = {{"Income", E::Income},
                                              {"Power", E::Power},
                                              {"AttackCapacity", E::AttackCapacity},
                                              {"TurnSpeed", E::TurnSpeed},
                                              {"FireRate", E::FireRate}};
};
