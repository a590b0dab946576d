#pragma once
// The kinds of pooled objects.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Game {

/// A kind of pooled object; the pool keeps one list per kind.
enum class PoolItemTypes : std::int32_t {
  MineHitParticle = 0,
  MineBrokeParticle = 1,
  MineCollectedMoneyParticle = 2,
  MineEarnMoneyText = 3,
  Ball = 4,
};
inline constexpr std::size_t kPoolItemTypeCount = 5;

/// The kind's name ("Ball"), or "" for a value outside the enumeration.
constexpr std::string_view PoolItemTypeName(PoolItemTypes type) {
  switch (type) {
    case PoolItemTypes::MineHitParticle: return "MineHitParticle";
    case PoolItemTypes::MineBrokeParticle: return "MineBrokeParticle";
    case PoolItemTypes::MineCollectedMoneyParticle: return "MineCollectedMoneyParticle";
    case PoolItemTypes::MineEarnMoneyText: return "MineEarnMoneyText";
    case PoolItemTypes::Ball: return "Ball";
  }
  return "";
}

}  // namespace Game
