/*
 * Passes each change of an object's free flag to its pool's list, and empties its slot there when
 * it is destroyed.
 */
#include "game/common/i_pool_item.h"

#include "game/common/pool_manager.h"

namespace Game {

IPoolItem::~IPoolItem() {
  if (_pool) _pool->Drop(_slot);
}

void IPoolItem::SetIsAvailable(bool available) {
  _isAvailable = available;
  if (_pool) _pool->SetFree(_slot, available);
}

void IPoolItem::_Join(detail::PoolList* pool, std::uint32_t slot) {
  _pool = pool;
  _slot = slot;
}

}  // namespace Game
