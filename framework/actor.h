#pragma once
// An actor: a component that belongs to one manager. It finds and registers with its
// manager and makes its subscriptions when created, unregisters and unsubscribes when
// destroyed (also when its manager is already gone), and pushes events into its manager's bus.

#include <algorithm>

#include "framework/manager.h"

namespace Vellmark::ManagerFramework {

template <class TManager>
class Actor : public MonoBehaviourExecutor {
 public:
  /// Set while the manager has this actor registered.
  bool Registered = false;

  /// The manager shared by every actor class bound to `TManager`, or null.
  static TManager* Manager() { return _manager.Get(); }

  /// Stops listening and asks the engine to destroy this actor component.
  void _Destroy() {
    Listen(false);
    CoreManager::Log(LogLevel::Info, "Listen status: False");
    world().Destroy(*this);
  }

 protected:
  /// Sends an event into the manager's bus; the result of the manager's OnPull.
  bool Push(const EventName& managerEvent, const Arguments& arguments = {}) {
    bool status = _manager.Get()->_OnPull(*this, managerEvent, arguments);
    if constexpr (CoreManager::_showLogs) {
      CoreManager::LogWithArgument(LogLevel::Info, engine::FullTypeName<Arguments>(),
                                   "Push status: {} , ManagerEvent: \"{}\"", status ? "True" : "False",
                                   managerEvent.Name());
    }
    return status;
  }
  void Destroy() {
    CoreManager::Log(LogLevel::Warning, "Actor destroying...");
    _Destroy();
  }

  bool _Awake() override {
    if (!_manager) _manager = CoreManager::_Instance(world()).template _GetManager<TManager>();
    TManager* manager = _manager.Get();
    if (!manager) {
      world().Destroy(*this);
      return false;
    }
    manager->_RegisterActor(*this);
    // Subscriptions are made now, before MB_Awake, so even actors created while an event
    // is being handled hear the events published after their creation.
    Listen(true);
    CoreManager::Log(LogLevel::Info, "Listen status: True");
    return true;
  }
  void _OnDestroy() override {
    if (Registered && ManagerFramework::Manager<TManager>::Instance()) {
      if (TManager* manager = _manager.Get()) manager->_UnregisterActor(*this);
    }
    // Its own manager went first: what it subscribed on other managers' buses goes all the same.
    if (IsListening()) Listen(false);
  }

 private:
  static inline engine::Ref<TManager> _manager;
};

template <class TManager>
void Manager<TManager>::_RegisterActor(Actor<TManager>& actor) {
  std::type_index key(typeid(actor));
  auto& list = _actors[key];
  list.push_back(&actor);
  _actorsCache[key] = list;
  _sActors.push_back(&actor);
  _actorsSnapshot = std::make_shared<const std::vector<Actor<TManager>*>>(_sActors);
  actor.Registered = true;
  if constexpr (CoreManager::_showLogs) CoreManager::Log(LogLevel::Info, "{} Registered!", engine::FullTypeName(typeid(actor)));
}

template <class TManager>
void Manager<TManager>::_UnregisterActor(Actor<TManager>& actor) {
  std::type_index key(typeid(actor));
  auto it = _actors.find(key);
  if (it == _actors.end()) return;
  std::erase(it->second, &actor);
  _actorsCache[key] = it->second;
  std::erase(_sActors, &actor);
  _actorsSnapshot = std::make_shared<const std::vector<Actor<TManager>*>>(_sActors);
  actor.Registered = false;
  actor._Destroy();
  if constexpr (CoreManager::_showLogs) {
    CoreManager::Log(LogLevel::Info, "{} Unregistered!", engine::FullTypeName(typeid(actor)));
  }
}

template <class TManager>
void Manager<TManager>::DestroyActor(Actor<TManager>& actor) {
  actor._Destroy();
}

}  // namespace Vellmark::ManagerFramework
