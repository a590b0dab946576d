#pragma once
// Weak references to scene objects and components. A reference reads as null once the
// engine has destroyed its target, so a stale one is detectable instead of a crash.

#include <cstdint>
#include <memory>

namespace engine {

class Object;

/// The shared cell through which references reach an object; cleared when it dies.
struct ObjectAnchor {
  Object* object = nullptr;
};

/// Common base of game objects and components: identity and liveness.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// Creation number, unique within the process; also the deterministic tiebreak order.
  std::uint64_t InstanceId() const { return _instanceId; }
  const std::shared_ptr<ObjectAnchor>& _Anchor() const { return _anchor; }

 private:
  std::shared_ptr<ObjectAnchor> _anchor;
  std::uint64_t _instanceId;
};

/// A non-owning reference to a live `T` (a game object or a component), null once destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : _anchor(target ? target->_Anchor() : nullptr) {}
  Ref(T& target) : _anchor(target._Anchor()) {}

  T* Get() const { return _anchor && _anchor->object ? static_cast<T*>(_anchor->object) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  /// True when both name the same target (or both are empty), alive or not.
  bool SameAs(const Ref& other) const { return _anchor == other._anchor; }
  void Reset() { _anchor.reset(); }

 private:
  std::shared_ptr<ObjectAnchor> _anchor;
};

}  // namespace engine
