#pragma once
// The enabled components of one class in one world, kept as they are enabled and disabled,
// so what walks them every frame (drawing, picking the main camera) never searches the scene.

#include <cassert>
#include <cstddef>
#include <vector>

#include "platform/world_service.h"

namespace engine {

class World;

/// Every enabled `T` on an active object, in no particular order (removal swaps with the
/// last). `T` registers itself from OnEnable and OnDisable and carries the slot it sits in:
///
///   private:
///     template <class> friend class EnabledRegistry;
///     std::size_t _registryIndex = 0;
template <class T>
class EnabledRegistry : public WorldService {
 public:
  explicit EnabledRegistry(World&) {}
  void RunStage(FrameStage) override {}

  const std::vector<T*>& Items() const { return _items; }

  void Add(T& item) {
    item._registryIndex = _items.size();
    _items.push_back(&item);
  }

  void Remove(T& item) {
    const std::size_t index = item._registryIndex;
    assert(index < _items.size() && _items[index] == &item && "component not registered");
    if (index >= _items.size() || _items[index] != &item) return;
    _items[index] = _items.back();
    _items[index]->_registryIndex = index;
    _items.pop_back();
  }

 private:
  std::vector<T*> _items;
};

}  // namespace engine
