#pragma once
// One entry of the pool's editor list: which template fills which kind.

#include "game/common/pool_item_types.h"
#include "platform/game_object.h"
#include "platform/prefab.h"
#include "platform/ref.h"

namespace Game {

/// A kind, its template, how many to make at start and where new objects go.
struct CreatablePoolItemProperty {
  PoolItemTypes PoolItemType = PoolItemTypes::MineHitParticle;
  /// Its root must carry a component implementing IPoolItem.
  engine::Prefab Prefab;
  int SpawnCount = 0;
  /// New objects are created under this object; at the scene root when empty.
  engine::Ref<engine::GameObject> Parent;

  template <class V>
  void EditorFields(V& v) {
    v("PoolItemType", PoolItemType);
    v("Prefab", Prefab);
    v("SpawnCount", SpawnCount);
    v("Parent", Parent);
  }
};

}  // namespace Game
