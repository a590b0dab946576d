#pragma once
// The five upgrade kinds a turret can buy.

#include <cstdint>

namespace Game {

/// An upgrade kind. `AttackCapacity` is the attack radius ("Radius" in record fields).
enum class UpgradeTypes : std::int32_t { Income = 0, Power = 1, AttackCapacity = 2, TurnSpeed = 3, FireRate = 4 };
/// The five kinds in order.
inline constexpr UpgradeTypes kUpgradeTypes[] = {UpgradeTypes::Income, UpgradeTypes::Power, UpgradeTypes::AttackCapacity,
                                                 UpgradeTypes::TurnSpeed, UpgradeTypes::FireRate};

}  // namespace Game
