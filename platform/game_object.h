#pragma once
// A scene object: a name, an active flag, a transform and a list of components.

#include <atomic>
#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/ref.h"
#include "platform/transform.h"

namespace engine {

class Component;
class World;

namespace detail {
// The per-frame hooks a component class overrides, found at compile time, so that a frame
// walks only the components that have work in each kind of step.
inline constexpr unsigned kFixedUpdateHook = 1;
inline constexpr unsigned kUpdateHook = 2;
inline constexpr unsigned kLateUpdateHook = 4;
inline constexpr unsigned kAllFrameHooks = kFixedUpdateHook | kUpdateHook | kLateUpdateHook;

// Derives from T to see its protected overrides. A hook it cannot see (a private override,
// an overload set) counts as overridden: a needless call costs little, a missing one is a bug.
// A base that makes the engine's hooks private and final, to call hooks of its own from them,
// answers for its classes through a public `template <class U> static unsigned ProbeFrameHooks()`.
template <class T>
struct FrameHookProbe : T {
  template <class Member>
  static constexpr bool IsOwn(Member) {
    return !std::is_same_v<Member, void (Component::*)()>;
  }
  static constexpr unsigned Hooks() {
    unsigned hooks = 0;
    if constexpr (requires { &FrameHookProbe::FixedUpdate; }) {
      if (IsOwn(&FrameHookProbe::FixedUpdate)) hooks |= kFixedUpdateHook;
    } else {
      hooks |= kFixedUpdateHook;
    }
    if constexpr (requires { &FrameHookProbe::Update; }) {
      if (IsOwn(&FrameHookProbe::Update)) hooks |= kUpdateHook;
    } else {
      hooks |= kUpdateHook;
    }
    if constexpr (requires { &FrameHookProbe::LateUpdate; }) {
      if (IsOwn(&FrameHookProbe::LateUpdate)) hooks |= kLateUpdateHook;
    } else {
      hooks |= kLateUpdateHook;
    }
    return hooks;
  }
};

template <class T>
constexpr unsigned FrameHooksOf() {
  if constexpr (std::is_final_v<T>) {
    return kAllFrameHooks;  // cannot be probed by deriving
  } else if constexpr (requires { T::template ProbeFrameHooks<T>(); }) {
    return T::template ProbeFrameHooks<T>();
  } else {
    return FrameHookProbe<T>::Hooks();
  }
}
}  // namespace detail

/// Identifies a loaded scene; handle -1 is the scene of objects kept across loads.
struct Scene {
  int handle = 0;
  std::string name;
  bool operator==(const Scene& other) const { return handle == other.handle; }
};

/// One object of the scene. Created and destroyed only by the world (`World::CreateObject`,
/// `World::Instantiate`, `World::Destroy`); game code never frees one.
class GameObject : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) {
    _BumpName(_name);
    _name = std::move(name);
    _BumpName(_name);
  }
  /// Changes whenever an object anywhere is made with `name`, or renamed from or to it (and
  /// now and then for another name), so a cache of objects by name knows when to look again.
  static std::uint64_t NameStamp(std::string_view name) {
    return _nameStamps[_NameSlot(name)].load(std::memory_order_relaxed);
  }
  World& world() const { return *_world; }
  Transform& transform() { return _transform; }
  const Transform& transform() const { return _transform; }

  /// The object's own flag.
  bool ActiveSelf() const { return _activeSelf; }
  /// Its own flag and every parent's.
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  int Layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }
  /// The scene of the object's root.
  const Scene& scene() const;
  /// Destroy was asked for; the object goes at the end of the frame.
  bool IsDestroyRequested() const { return _destroyRequested; }

  /// Creates a `T` on this object. Its Awake runs at once (while a template or a scene is
  /// being built, right after the whole build, in execution order).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& added = *component;
    constexpr unsigned hooks = detail::FrameHooksOf<T>();
    _AttachComponent(std::move(component), T::kExecutionOrder.Order, hooks);
    return added;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  /// First `T` on this object or the nearest parent that has one (active objects only).
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &_transform; t; t = t->Parent()) {
      const GameObject& go = t->gameObject();
      if (!go.ActiveInHierarchy() && &go != this) continue;
      if (T* found = go.GetComponent<T>()) return found;
    }
    return nullptr;
  }
  /// Every `T` on this object and its descendants, depth first in child order.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  void _OnParentChanged();

 private:
  friend class World;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    for (const auto& c : _components) {
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (const Transform* child : _transform.Children()) {
      child->gameObject().CollectInChildren<T>(out, includeInactive);
    }
  }
  void _AttachComponent(std::unique_ptr<Component> component, int order, unsigned frameHooks);
  static std::size_t _NameSlot(std::string_view name) { return std::hash<std::string_view>{}(name) % kNameSlots; }
  static void _BumpName(std::string_view name) {
    _nameStamps[_NameSlot(name)].fetch_add(1, std::memory_order_relaxed);
  }

  // Names share stamps by their hash: a cache looks again a little more often than it must.
  static constexpr std::size_t kNameSlots = 256;
  static inline std::atomic<std::uint64_t> _nameStamps[kNameSlots]{};
  World* _world;
  std::string _name;
  Transform _transform;
  std::vector<std::unique_ptr<Component>> _components;
  int _layer = 0;
  bool _keptAcrossLoads = false;  // as its root: marked to survive scene loads
  bool _activeSelf = true;
  bool _activeInHierarchy = true;
  bool _destroyRequested = false;
  bool _dead = false;  // its OnDestroy calls have run; freed at the end of the flush
};

}  // namespace engine
