#pragma once
// A manager: the single live component of its type, reachable through `Instance()`,
// surviving scene loads, owning an event bus and a registry of the actors bound to it.
//
//   class GameManager : public Manager<GameManager> { ... };
//
// `TManager` is the concrete class itself; a subclass of a concrete manager keeps its
// parent's `TManager` (so `LevelManagerOverride` registers as `LevelManager`).

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "framework/arguments.h"
#include "framework/core_manager.h"
#include "framework/event_bus.h"
#include "framework/event_name.h"
#include "framework/mono_behaviour_executor.h"
#include "framework/subscription.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/type_name.h"
#include "platform/world.h"

namespace Vellmark::ManagerFramework {

template <class TManager>
class Actor;

template <class TManager>
class Manager : public MonoBehaviourExecutor, public detail::RegisteredManager {
 public:
  static constexpr engine::ExecutionOrder kExecutionOrder{-32766};

  /// When false the manager destroys itself as soon as the active scene changes.
  bool Persistent = true;

  /// The registered manager of this type, or null.
  static TManager* Instance() { return _instance.Get(); }
  /// Every registered actor in registration order, as at the last registration change;
  /// null before the first. A holder keeps its copy while actors come and go.
  std::shared_ptr<const std::vector<Actor<TManager>*>> Actors() const { return _actorsSnapshot; }

  void Subscribe(EventName managerEvent, const Subscription<TManager>& subscription,
                 Priority priority = Priority::Medium) {
    _bus.Subscribe(managerEvent, subscription, priority);
    if constexpr (CoreManager::_showLogs) {  // the owner's text is built only for the log
      CoreManager::Log(LogLevel::Info, "{} Subscribed! ManagerEvent: \"{}\" Priority: {}", subscription.OwnerText(),
                       managerEvent.Name(), PriorityText(priority));
    }
  }
  /// Removes the subscription (at `priority`, or else wherever it is).
  void Unsubscribe(EventName managerEvent, const Subscription<TManager>& subscription,
                   Priority priority = Priority::Medium) {
    _bus.Unsubscribe(managerEvent, subscription, priority);
    if constexpr (CoreManager::_showLogs) {
      CoreManager::Log(LogLevel::Info, "{} Unsubscribed! ManagerEvent: \"{}\" Priority: {}", subscription.OwnerText(),
                       managerEvent.Name(), PriorityText(priority));
    }
  }

  /// Subscribes (`on`) or unsubscribes, from one line, so a class writes each of its
  /// subscriptions once, in its MB_Listen:
  ///   if (auto* game = GameManager::Instance()) game->Listen(status, "GameStatus_Init", Sub<&C::OnInit>(this));
  void Listen(bool on, EventName managerEvent, const Subscription<TManager>& subscription,
              Priority priority = Priority::Medium) {
    if (on) {
      Subscribe(managerEvent, subscription, priority);
    } else {
      Unsubscribe(managerEvent, subscription, priority);
    }
  }
  using MonoBehaviourExecutor::Listen;

  /// The registered actors whose own class is exactly `TActor` (not derived ones).
  template <class TActor>
  std::vector<TActor*> GetActors() const {
    std::vector<TActor*> out;
    auto it = _actorsCache.find(std::type_index(typeid(TActor)));
    if (it == _actorsCache.end()) return out;
    out.reserve(it->second.size());
    for (Actor<TManager>* actor : it->second) out.push_back(static_cast<TActor*>(actor));
    return out;
  }

  // --- framework-internal ---
  bool _OnPull(Actor<TManager>& actor, const EventName& managerEvent, const Arguments& arguments) {
    return OnPull(actor, managerEvent, arguments);
  }
  void _RegisterActor(Actor<TManager>& actor);
  void _UnregisterActor(Actor<TManager>& actor);
  /// Stops listening and asks the engine to destroy this manager component.
  void _Destroy() override {
    Listen(false);
    CoreManager::Log(LogLevel::Info, "Listen status: False");
    world().Destroy(*this);
  }
  /// The bus itself; for tests and tools.
  EventBus& _Bus() { return _bus; }

 protected:
  void Publish(const EventName& managerEvent, const Arguments& arguments = {}) { _Publish(managerEvent, arguments); }
  /// Entry of an actor's Push; publishes the event and returns true unless replaced.
  virtual bool OnPull(Actor<TManager>& actor, const EventName& managerEvent, const Arguments& arguments) {
    (void)actor;
    Publish(managerEvent, arguments);
    return true;
  }
  void DestroyActor(Actor<TManager>& actor);
  void Destroy() {
    CoreManager::Log(LogLevel::Warning, "Manager destroying...");
    _Destroy();
  }

  bool _Awake() override {
    auto* self = dynamic_cast<TManager*>(this);
    if (self && CoreManager::_Instance(world()).template _RegisterManager<TManager>(*self)) {
      _instance = self;
      world().DontDestroyOnLoad(gameObject());
      return true;
    }
    // A duplicate, or not a TManager: the component goes, the scene object stays.
    world().Destroy(*this);
    return false;
  }
  void _Start() override {
    Listen(true);
    CoreManager::Log(LogLevel::Info, "Listen status: True");
  }
  void _Listen(bool status) override {
    if (status) {
      world().ActiveSceneChanged().Connect(this, [this](const engine::Scene&, const engine::Scene&) {
        ChangedActiveScene();
      });
    } else {
      world().ActiveSceneChanged().Disconnect(this);
    }
  }
  void _OnDestroy() override {
    // Destroyed without Destroy(): what it subscribed on other managers' buses goes too.
    if (IsListening()) Listen(false);
    if (Registered && CoreManager::IsInitialized()) {
      if (TManager* registered = Instance()) {
        CoreManager::_Instance(world()).template _UnregisterManager<TManager>(*registered);
      }
      _instance.Reset();
    }
  }

 private:
  void ChangedActiveScene() {
    if (Persistent) return;
    CoreManager::Log(LogLevel::Warning, "_IsSingletonManager is false!");
    Destroy();
  }

  void _Publish(const EventName& managerEvent, const Arguments& arguments) {
    _bus.Publish(managerEvent, arguments);
    if constexpr (CoreManager::_showLogs) {
      CoreManager::LogWithArgument(LogLevel::Info, engine::FullTypeName<Arguments>(),
                                   "Published! ManagerEvent: \"{}\"", managerEvent.Name());
    }
  }

  static inline engine::Ref<TManager> _instance;
  EventBus _bus;
  std::unordered_map<std::type_index, std::vector<Actor<TManager>*>> _actors;
  std::unordered_map<std::type_index, std::vector<Actor<TManager>*>> _actorsCache;
  std::vector<Actor<TManager>*> _sActors;
  std::shared_ptr<const std::vector<Actor<TManager>*>> _actorsSnapshot;
};

}  // namespace Vellmark::ManagerFramework

#include "framework/actor.h"
