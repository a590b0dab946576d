/*
 * Registers the shared classes under their scene-data names, together with a check of the pool's
 * entry list. The check visits each PoolManager under the given roots and only reports what it
 * finds; it changes nothing. Its rules mirror how PoolManager uses the list: one entry per kind
 * for creation on demand, and the last entry for the fill at start.
 */
#include "game/common/registration.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/common/level_manager_override.h"
#include "game/common/pool_item_types.h"
#include "game/common/pool_manager.h"
#include "game/common/trigger_enter_helper.h"
#include "game/common/trigger_exit_helper.h"
#include "platform/scene/enum_table.h"

// Refers to the pool's own table, so scene data and the pool's error lines use the same names.
template <>
struct engine::EnumTable<Game::PoolItemTypes> {
  static constexpr const auto& kEntries = Game::kPoolItemTypes;
};

namespace Game {

namespace {

// Made at start, all at one point: a bound keeps start-up short.
constexpr int kMaxSpawnCount = 1000;

// Every kind the game asks the pool for has an entry, each of a bounded count; projectiles come
// last, since the pool fills the last entry at start.
void CheckPool(std::span<engine::GameObject* const> roots, engine::CheckReport& report) {
  for (PoolManager* pool : engine::ComponentsUnder<PoolManager>(roots)) {
    const auto& entries = pool->CreatablePoolItems;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // Both bounds are allowed: 0 and 1000 pass, while -1 and 1001 are reported.
      if (entries[i].SpawnCount < 0 || entries[i].SpawnCount > kMaxSpawnCount) {
        report.Error(pool->gameObject(), fmt::format("PoolManager.CreatablePoolItems[{}].SpawnCount", i),
                     fmt::format("{} is outside 0..{}", entries[i].SpawnCount, kMaxSpawnCount));
      }
    }
    for (const PoolItemTypeEntry& entry : kPoolItemTypes) {
      // Finds the first entry of the kind, the same one `SingleCreatePoolItem` would instantiate.
      auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.PoolItemType == entry.value; });
      if (it == entries.end()) {
        report.Error(pool->gameObject(), "PoolManager.CreatablePoolItems", fmt::format("no entry for {}", entry.name));
      } else if (!it->Prefab.build) {
        report.Error(pool->gameObject(),
                     fmt::format("PoolManager.CreatablePoolItems[{}].Prefab", it - entries.begin()), "missing");
      }
    }
    // `back()` needs a non-empty list. An empty one has already been reported above, once for each
    // kind.
    if (!entries.empty() && entries.back().PoolItemType != PoolItemTypes::Ball) {
      report.Error(pool->gameObject(), "PoolManager.CreatablePoolItems", "the projectile entry (Ball) must be last");
    }
  }
}

}  // namespace

void RegisterCommonTypes(engine::TypeRegistry& r) {
  r.AddComponent<LevelManagerOverride>("LevelManagerOverride");
  r.AddComponent<GameLevelActor>("GameLevelActor");
  r.AddAsset<GameLevel, Vellmark::Managers::Level>("GameLevel");
  r.AddComponent<PoolManager>("PoolManager");
  r.AddComponent<TriggerEnterHelper>("TriggerEnterHelper");
  r.AddComponent<TriggerExitHelper>("TriggerExitHelper");
  r.AddCheck(&CheckPool);
}

}  // namespace Game
