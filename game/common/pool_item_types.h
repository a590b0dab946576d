#pragma once
// The kinds of pooled objects.

#include <cstddef>
#include <cstdint>
#include <iterator>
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

/// Each kind with the name scene data and the run summary give it, in the enumeration's order.
struct PoolItemTypeEntry {
  std::string_view name;
  PoolItemTypes value;
};
inline constexpr PoolItemTypeEntry kPoolItemTypes[] = {{"MineHitParticle", PoolItemTypes::MineHitParticle},
                                                       {"MineBrokeParticle", PoolItemTypes::MineBrokeParticle},
                                                       {"MineCollectedMoneyParticle", PoolItemTypes::MineCollectedMoneyParticle},
                                                       {"MineEarnMoneyText", PoolItemTypes::MineEarnMoneyText},
                                                       {"Ball", PoolItemTypes::Ball}};
inline constexpr std::size_t kPoolItemTypeCount = std::size(kPoolItemTypes);
// The pool indexes its lists by value.
static_assert([] {
  for (std::size_t i = 0; i < kPoolItemTypeCount; ++i) {
    if (static_cast<std::size_t>(kPoolItemTypes[i].value) != i) return false;
  }
  return true;
}());

/// The kind's name ("Ball"), or "" for a value outside the enumeration.
constexpr std::string_view PoolItemTypeName(PoolItemTypes type) {
  for (const PoolItemTypeEntry& entry : kPoolItemTypes) {
    if (entry.value == type) return entry.name;
  }
  return "";
}

}  // namespace Game
