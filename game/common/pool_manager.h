#pragma once
// Reusable scene objects (projectiles, effects, floating texts) grouped by kind. A kind's
// pool only grows: a request that finds no free object creates one from the kind's entry.
// The pool holds references only; objects stay under their entry's parent for the scene's
// life and decide themselves when they are busy and free (IPoolItem).

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "framework/manager.h"
#include "game/common/creatable_pool_item_property.h"
#include "game/common/i_pool_item.h"
#include "game/common/pool_item_types.h"

namespace Game {

namespace detail {
/// One kind's objects in creation order, with a bit per slot set while the object is free,
/// so a request finds the earliest free one by scanning words, not objects.
struct PoolList {
  std::vector<IPoolItem*> items;  // null once the object is gone
  std::vector<std::uint64_t> freeBits;

  PoolList() = default;
  PoolList(const PoolList&) = delete;
  PoolList& operator=(const PoolList&) = delete;
  ~PoolList();

  void Append(IPoolItem& item);
  void SetFree(std::uint32_t slot, bool free) {
    std::uint64_t bit = std::uint64_t{1} << (slot & 63u);
    if (free) {
      freeBits[slot >> 6] |= bit;
    } else {
      freeBits[slot >> 6] &= ~bit;
    }
  }
  void Drop(std::uint32_t slot) {
    SetFree(slot, false);
    items[slot] = nullptr;
  }
  /// The earliest free object, or null.
  IPoolItem* FirstFree() const {
    for (std::size_t w = 0; w < freeBits.size(); ++w) {
      if (std::uint64_t word = freeBits[w]) return items[w * 64 + static_cast<std::size_t>(std::countr_zero(word))];
    }
    return nullptr;
  }
};
}  // namespace detail

/// The single pool of the game, reached through `Instance()`.
class PoolManager : public Vellmark::ManagerFramework::Manager<PoolManager> {
 public:
  /// "Pool List": one entry per kind; the last one is filled at start.
  std::vector<CreatablePoolItemProperty> CreatablePoolItems;

  template <class V>
  void EditorFields(V& v) {
    v("CreatablePoolItems", CreatablePoolItems);
  }

  /// The earliest free object of the kind, or a new one when none is free, as the caller's
  /// component type. Null, with an error line, when the kind has no entry, its template
  /// carries no IPoolItem, or the object is not a `T`.
  template <class T>
  T* GetPoolItem(PoolItemTypes poolItemType);
  /// Appends `poolItem` to the kind's pool, creating the pool on first use. An object
  /// belongs to one pool; adding it again is refused with an error line.
  void Add(PoolItemTypes poolItemType, IPoolItem& poolItem);

  /// The kind's objects in creation order (destroyed ones as null); empty when it has none.
  const std::vector<IPoolItem*>& Items(PoolItemTypes poolItemType) const;

 protected:
  void MB_Start() override;

 private:
  IPoolItem* FirstFreeOrCreated(PoolItemTypes poolItemType);
  IPoolItem* SingleCreatePoolItem(PoolItemTypes poolItemType);
  void MultiCreatePoolItem(const CreatablePoolItemProperty& creatablePoolItemProperty);
  IPoolItem* Instantiate(const CreatablePoolItemProperty& entry);
  void Spawn();
  detail::PoolList* List(PoolItemTypes poolItemType) const;
  void ReportWrongType(PoolItemTypes poolItemType, const IPoolItem& item, const std::type_info& wanted);

  std::array<std::unique_ptr<detail::PoolList>, kPoolItemTypeCount> _poolItemList;
};

template <class T>
T* PoolManager::GetPoolItem(PoolItemTypes poolItemType) {
  IPoolItem* item = FirstFreeOrCreated(poolItemType);
  if (!item) return nullptr;
  // The exact class is the common case and cheaper than a cross cast.
  if constexpr (std::is_base_of_v<IPoolItem, T>) {
    if (typeid(*item) == typeid(T)) return static_cast<T*>(item);
  }
  if (T* cast = dynamic_cast<T*>(item)) return cast;
  ReportWrongType(poolItemType, *item, typeid(T));
  return nullptr;
}

}  // namespace Game
