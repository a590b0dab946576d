#pragma once
// The enabled components of one class in one world, kept as they are enabled and disabled,
// so what walks them every frame (drawing, picking the main camera) never searches the scene.

#include <cassert>
#include <cstddef>
#include <vector>

#include "platform/component.h"
#include "platform/world.h"
#include "platform/world_service.h"

namespace engine {

/// Every enabled `T` on an active object, in no particular order (removal swaps with the
/// last). `T` derives from `RegisteredWhileEnabled<T>`, which keeps it here.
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

/// A component class kept in `EnabledRegistry<T>` while it is enabled on an active object:
/// `class Camera : public RegisteredWhileEnabled<Camera>`; `Base` is the class it extends.
template <class T, class Base = Component>
class RegisteredWhileEnabled : public Base {
 protected:
  void OnEnable() override {
    Base::OnEnable();
    this->world().template Service<EnabledRegistry<T>>().Add(static_cast<T&>(*this));
  }
  void OnDisable() override {
    this->world().template Service<EnabledRegistry<T>>().Remove(static_cast<T&>(*this));
    Base::OnDisable();
  }

 private:
  template <class>
  friend class EnabledRegistry;
  std::size_t _registryIndex = 0;
};

}  // namespace engine
