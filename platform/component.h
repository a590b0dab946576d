#pragma once
// The base of everything attached to a game object, with the engine's lifecycle calls.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ref.h"
#include "platform/routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

/// The scheduling order of a component class; lower runs first in every kind of step.
/// A class states its own with `static constexpr ExecutionOrder kExecutionOrder{-100};`,
/// otherwise it runs with its nearest base's value.
struct ExecutionOrder {
  int Order;
  constexpr explicit ExecutionOrder(int order) : Order(order) {}
};

/// A per-frame hook, for `Component::Sleep` and `Component::Wake`.
enum class FrameHook : unsigned { FixedUpdate = 1, Update = 2, LateUpdate = 4 };

/// A behaviour attached to one game object. The engine calls the protected hooks:
/// Awake when created (or first activated), OnEnable/OnDisable as it becomes active or
/// inactive, Start before its first Update, Update/LateUpdate each frame, FixedUpdate each
/// fixed step, OnDestroy at the end of the frame it was destroyed in, OnApplicationQuit once.
class Component : public Object {
 public:
  static constexpr ExecutionOrder kExecutionOrder{0};

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;
  World& world() const;

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy.
  bool IsActiveAndEnabled() const;
  int ExecutionOrderValue() const { return _order; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  /// Leaves the calls of `hook` until `Wake(hook)`, for a component with nothing to do each
  /// frame until something happens to it: asleep it costs the frame nothing. Everything
  /// else (enabling, routines, the other hooks) goes on as usual.
  void Sleep(FrameHook hook) {
    if (!(_asleepHooks & static_cast<unsigned>(hook))) _SetAsleep(static_cast<unsigned>(hook), true);
  }
  /// Back on the calls of `hook`; during a walk of that hook, called this frame if its
  /// place is still ahead.
  void Wake(FrameHook hook) {
    if (_asleepHooks & static_cast<unsigned>(hook)) _SetAsleep(static_cast<unsigned>(hook), false);
  }
  bool IsAsleep(FrameHook hook) const { return (_asleepHooks & static_cast<unsigned>(hook)) != 0; }

  /// Starts a routine on this component (see routine.h).
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  /// "name (Namespace.Class)", the text form used in logs.
  std::string ToString() const;

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Lifecycle;  // the only writer of the flags below
  friend class FrameList;

  void _SetAsleep(unsigned hooks, bool asleep);

  GameObject* _gameObject = nullptr;
  int _order = 0;
  unsigned _frameHooks = 0;  // which per-frame hooks its class overrides (detail::k...Hook)
  unsigned _asleepHooks = 0;  // of those, the ones it left with Sleep
  mutable std::uint32_t _listPlace[3] = {0, 0, 0};  // where each frame list last found it
  bool _enabled = true;
  bool _awaitingBuild = false;  // added during a build; woken only once the build is over
  bool _awoken = false;
  bool _enabledNow = false;   // OnEnable ran and OnDisable has not
  bool _startQueued = false;
  bool _started = false;
  bool _destroyRequested = false;
  bool _dead = false;         // OnDestroy ran; memory goes at the end of the flush
};

}  // namespace engine

#include "platform/game_object.h"

namespace engine {

inline World& Component::world() const { return _gameObject->world(); }

template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent() const {
  return _gameObject->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return _gameObject->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
