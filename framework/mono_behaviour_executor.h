#pragma once
// The base component of every manager and actor. Each engine call becomes an inner hook
// for the framework's own classes (`_Awake`, `_Start`, ...) followed by a hook for the
// game's classes (`MB_Awake`, `MB_Start`, ...).

#include <type_traits>

#include "platform/component.h"

namespace Vellmark::ManagerFramework {

namespace detail {
template <class T>
struct FrameHookProbe;
}

class MonoBehaviourExecutor : public engine::Component {
 public:
  /// Which per-frame hooks class T uses: its own or inner overrides of them. The engine's
  /// hooks are final here, so the engine asks through this to keep the rest off its frame lists.
  template <class T>
  static constexpr unsigned ProbeFrameHooks() {
    return detail::FrameHookProbe<T>::Hooks();
  }

  /// Set when the program quits; from then on `Listen` does nothing, so the teardown
  /// removes no subscriptions.
  bool m_ShuttingDown = false;

  /// Switches the component's subscriptions on or off: `_Listen`, then `MB_Listen`.
  void Listen(bool status) {
    if (m_ShuttingDown) return;
    _Listen(status);
    MB_Listen(status);
    _listening = status;
  }
  /// Between a Listen(true) and the next Listen(false).
  bool IsListening() const { return _listening; }

 protected:
  // Hooks for the game's classes. A class writes each subscription once in MB_Listen, through
  // its manager's Listen(status, ...), null-checking every manager it reaches: MB_Listen(false)
  // also runs when some of them are already gone.
  virtual void MB_Listen(bool status) { (void)status; }
  virtual void MB_Awake() {}
  virtual void MB_FixedUpdate() {}
  virtual void MB_LateUpdate() {}
  virtual void MB_OnApplicationQuit() {}
  virtual void MB_OnDestroy() {}
  virtual void MB_OnDisable() {}
  virtual void MB_OnEnable() {}
  virtual void MB_Start() {}
  virtual void MB_Update() {}

  // Inner hooks of the framework's classes. `_Awake` returning false refuses the
  // component: its MB_ hooks never run.
  virtual void _Listen(bool status) { (void)status; }
  virtual bool _Awake() { return true; }
  virtual void _FixedUpdate() {}
  virtual void _LateUpdate() {}
  virtual void _OnApplicationQuit() {}
  virtual void _OnDestroy() {}
  virtual void _OnDisable() {}
  virtual void _OnEnable() {}
  virtual void _Start() {}
  virtual void _Update() {}

 private:
  void Awake() final {
    _refused = !_Awake();
    if (!_refused) MB_Awake();
  }
  void Start() final {
    _Start();
    if (!_refused) MB_Start();
  }
  void Update() final {
    _Update();
    if (!_refused) MB_Update();
  }
  void FixedUpdate() final {
    _FixedUpdate();
    if (!_refused) MB_FixedUpdate();
  }
  void LateUpdate() final {
    _LateUpdate();
    if (!_refused) MB_LateUpdate();
  }
  void OnEnable() final {
    _OnEnable();
    if (!_refused) MB_OnEnable();
  }
  void OnDisable() final {
    _OnDisable();
    if (!_refused) MB_OnDisable();
  }
  void OnDestroy() final {
    _OnDestroy();
    if (!_refused) MB_OnDestroy();
  }
  void OnApplicationQuit() final {
    m_ShuttingDown = true;
    _OnApplicationQuit();
    if (!_refused) MB_OnApplicationQuit();
  }

  bool _refused = false;
  bool _listening = false;
};

namespace detail {
// Derives from T to see its protected overrides; a hook it cannot see counts as used.
template <class T>
struct FrameHookProbe : T {
  template <class Member>
  static constexpr bool IsOwn(Member) {
    return !std::is_same_v<Member, void (MonoBehaviourExecutor::*)()>;
  }
  static constexpr unsigned Hooks() {
    unsigned hooks = 0;
    if constexpr (!requires {
                  &FrameHookProbe::_FixedUpdate;
                  &FrameHookProbe::MB_FixedUpdate;
                }) {
      hooks |= engine::detail::kFixedUpdateHook;
    } else if (IsOwn(&FrameHookProbe::_FixedUpdate) || IsOwn(&FrameHookProbe::MB_FixedUpdate)) {
      hooks |= engine::detail::kFixedUpdateHook;
    }
    if constexpr (!requires {
                  &FrameHookProbe::_Update;
                  &FrameHookProbe::MB_Update;
                }) {
      hooks |= engine::detail::kUpdateHook;
    } else if (IsOwn(&FrameHookProbe::_Update) || IsOwn(&FrameHookProbe::MB_Update)) {
      hooks |= engine::detail::kUpdateHook;
    }
    if constexpr (!requires {
                  &FrameHookProbe::_LateUpdate;
                  &FrameHookProbe::MB_LateUpdate;
                }) {
      hooks |= engine::detail::kLateUpdateHook;
    } else if (IsOwn(&FrameHookProbe::_LateUpdate) || IsOwn(&FrameHookProbe::MB_LateUpdate)) {
      hooks |= engine::detail::kLateUpdateHook;
    }
    return hooks;
  }
};
}  // namespace detail

}  // namespace Vellmark::ManagerFramework
