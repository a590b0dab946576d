/*
 * Hands out reusable scene objects by kind and creates one only when the kind has none free. A
 * request scans the kind's list first, then instantiates the first matching entry and appends the
 * result, so that later requests can find it. List and object point at each other: the object
 * reports its flag by slot, and whichever of the two is destroyed first detaches itself from the
 * other. Failures are logged to the console and travel up as null.
 */
#include "game/common/pool_manager.h"

#include <fmt/format.h>

#include "platform/console.h"
#include "platform/type_name.h"
#include "platform/world.h"

namespace Game {

namespace detail {

// Objects can outlive the list. Without `_Leave`, a later `SetIsAvailable` or the object's
// destructor would write into the destroyed list.
PoolList::~PoolList() {
  for (IPoolItem* item : items) {
    if (item) item->_Leave();
  }
}

void PoolList::Append(IPoolItem& item) {
  auto slot = static_cast<std::uint32_t>(items.size());
  items.push_back(&item);
  // One word covers 64 slots: with the 65th object, 1 * 64 < 65 holds and a second word is added.
  // This has to come before `SetFree`, which indexes the words without a bounds check.
  if (freeBits.size() * 64 < items.size()) freeBits.push_back(0);
  item._Join(this, slot);
  // The flag may have been set before the object had a list to tell, so its current value is
  // copied in here.
  SetFree(slot, item.IsAvailable());
}

}  // namespace detail

namespace {
std::string KindText(PoolItemTypes type) {
  std::string_view name = PoolItemTypeName(type);
  return name.empty() ? fmt::format("{}", static_cast<int>(type)) : std::string(name);
}
}  // namespace

void PoolManager::MB_Start() { Spawn(); }

void PoolManager::Spawn() {
  if (CreatablePoolItems.empty()) {
    world().console().Error("PoolManager: CreatablePoolItems is empty; nothing is created at start");
    return;
  }
  // Only the last entry is filled in advance; the other kinds fill on demand.
  MultiCreatePoolItem(CreatablePoolItems.back());
}

void PoolManager::MultiCreatePoolItem(const CreatablePoolItemProperty& creatablePoolItemProperty) {
  for (int i = 0; i < creatablePoolItemProperty.SpawnCount; ++i) {
    IPoolItem* item = Instantiate(creatablePoolItemProperty);
    // Ends the whole fill at the first failure, so a bad template logs one error instead of
    // `SpawnCount` of them.
    if (!item) return;
    Add(creatablePoolItemProperty.PoolItemType, *item);
  }
}

IPoolItem* PoolManager::SingleCreatePoolItem(PoolItemTypes poolItemType) {
  for (const CreatablePoolItemProperty& entry : CreatablePoolItems) {
    if (entry.PoolItemType == poolItemType) return Instantiate(entry);
  }
  world().console().Error(
      fmt::format("PoolManager: CreatablePoolItems has no entry for PoolItemType {}", KindText(poolItemType)));
  return nullptr;
}

IPoolItem* PoolManager::Instantiate(const CreatablePoolItemProperty& entry) {
  if (!entry.Prefab.build) {
    world().console().Error(fmt::format("PoolManager: the CreatablePoolItems entry for {} has no Prefab",
                                        KindText(entry.PoolItemType)));
    return nullptr;
  }
  engine::GameObject* parent = entry.Parent.Get();
  engine::GameObject& object = world().Instantiate(entry.Prefab, parent ? &parent->transform() : nullptr);
  if (auto* item = object.GetComponent<IPoolItem>()) return item;
  world().console().Error(fmt::format("PoolManager: Prefab \"{}\" of the CreatablePoolItems entry for {} carries no "
                                      "IPoolItem component on its root; the object is destroyed",
                                      entry.Prefab.name, KindText(entry.PoolItemType)));
  world().Destroy(object);
  return nullptr;
}

void PoolManager::Add(PoolItemTypes poolItemType, IPoolItem& poolItem) {
  auto index = static_cast<std::size_t>(poolItemType);
  // A negative kind becomes a huge unsigned index, so this one comparison rejects values on both
  // sides of the range.
  if (index >= kPoolItemTypeCount) {
    world().console().Error(fmt::format("PoolManager: PoolItemType {} is not a pool kind", KindText(poolItemType)));
    return;
  }
  if (poolItem._PoolList()) {
    world().console().Error(fmt::format("PoolManager: an object added to {} is in a pool already", KindText(poolItemType)));
    return;
  }
  auto& list = _poolItemList[index];
  if (!list) list = std::make_unique<detail::PoolList>();
  list->Append(poolItem);
}

detail::PoolList* PoolManager::List(PoolItemTypes poolItemType) const {
  auto index = static_cast<std::size_t>(poolItemType);
  return index < kPoolItemTypeCount ? _poolItemList[index].get() : nullptr;
}

const std::vector<IPoolItem*>& PoolManager::Items(PoolItemTypes poolItemType) const {
  static const std::vector<IPoolItem*> kNone;
  detail::PoolList* list = List(poolItemType);
  return list ? list->items : kNone;
}

IPoolItem* PoolManager::FirstFreeOrCreated(PoolItemTypes poolItemType) {
  if (detail::PoolList* list = List(poolItemType)) {
    // The object is not marked busy here. Until it calls `SetIsAvailable(false)`, the next request
    // for this kind can return the same one.
    if (IPoolItem* free = list->FirstFree()) return free;
  }
  IPoolItem* created = SingleCreatePoolItem(poolItemType);
  if (!created) return nullptr;
  Add(poolItemType, *created);
  return created;
}

void PoolManager::ReportWrongType(PoolItemTypes poolItemType, const IPoolItem& item, const std::type_info& wanted) {
  world().console().Error(fmt::format("PoolManager: an object of pool {} is a {}, not the requested {}",
                                      KindText(poolItemType), engine::FullTypeName(typeid(item)),
                                      engine::FullTypeName(wanted)));
}

}  // namespace Game
