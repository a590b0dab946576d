#pragma once
// The five upgrade kinds a turret can buy.

#include <cstdint>

namespace Game {

/// An upgrade kind. `AttackCapacity` is the attack radius ("Radius" in record fields).
enum class UpgradeTypes : std::int32_t { Income = 0, Power = 1, AttackCapacity = 2, TurnSpeed = 3, FireRate = 4 };

}  // namespace Game
