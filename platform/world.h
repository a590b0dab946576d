#pragma once
// The world: every scene object, the frame loop and the services the game reaches through
// its components (time, randomness, input, console, stored settings, resources, tweens).
//
// One frame (`Step`): latch input, advance time, run pending Starts, fixed steps on a 0.02 s
// accumulator (each FixedUpdate, then the FixedStep stage), Update, routines, tweens,
// LateUpdate, the AfterLateUpdate stage, then the end of frame: deferred destruction, the
// Present stage, a requested scene load, and the hand-over of changed settings to the writer.
// Which hook runs when, and the component flags, belong to the Lifecycle (lifecycle.h).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/application.h"
#include "platform/component.h"
#include "platform/console.h"
#include "platform/game_object.h"
#include "platform/prefab.h"
#include "platform/routine.h"
#include "platform/screen_size.h"
#include "platform/signal.h"
#include "platform/time.h"
#include "platform/world_service.h"

namespace engine {

class FrameList;
class Input;
class Lifecycle;
class Random;
class SettingsStore;
class Resources;
class TweenSystem;
namespace detail {
template <class>
class RenderSettingsService;  // platform/render/render_settings.h
}

struct WorldOptions {
  /// The writable folder; empty keeps stored settings in memory only.
  std::filesystem::path dataDir{};
  /// The folder holding `resources/`.
  std::filesystem::path assetDir{};
  std::uint32_t seed = 0;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  /// With `consoleSink` attached before anything else, so it hears the stored settings open.
  World(WorldOptions options, Console::Sink consoleSink);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Console& console() { return _console; }
  Time& time() { return _time; }
  /// The run's random source for everything that changes the game (platform/random.h).
  Random& random() { return *_random; }
  /// A second stream, seeded from the same seed, for draws that only change what is seen or
  /// heard: effects can then be skipped without shifting the game's draws.
  Random& effectsRandom() { return *_effectsRandom; }
  /// The player's input of this frame (platform/input.h).
  Input& input() { return *_input; }
  Application& application() { return _application; }
  SettingsStore& settings() { return *_settings; }
  Resources& resources() { return *_resources; }
  TweenSystem& tweens() { return *_tweens; }
  RoutineScheduler& routines() { return _routines; }
  /// Scene-wide fog and sky. The type belongs to the render layer: a caller includes
  /// platform/render/render_settings.h, and the world keeps it as a service.
  template <class Unused = void>
  auto& renderSettings() {
    return Service<detail::RenderSettingsService<Unused>>().settings;
  }
  /// The drawable size in pixels; the front end updates it when the window changes.
  ScreenSize screenSize() const { return _screenSize; }
  void SetScreenSize(ScreenSize size) { _screenSize = size; }

  // --- services ---
  /// The world's one `T`, made as `T(World&)` on first request.
  template <class T>
  T& Service() {
    static_assert(std::is_base_of_v<WorldService, T>);
    if (T* found = FindService<T>()) return *found;
    auto made = std::make_unique<T>(*this);
    T& ref = *made;
    const std::size_t slot = _ServiceSlot<T>();
    // Room first: a failed allocation then leaves no slot pointing at a service not kept.
    if (slot >= _serviceBySlot.size()) _serviceBySlot.resize(slot + 1, nullptr);
    _services.push_back({slot, std::move(made)});
    _serviceBySlot[slot] = &ref;
    return ref;
  }
  /// The world's `T` if one was made, else null.
  template <class T>
  T* FindService() const {
    const std::size_t slot = _ServiceSlot<T>();
    return slot < _serviceBySlot.size() ? static_cast<T*>(_serviceBySlot[slot]) : nullptr;
  }
  /// Runs `service` at `stage` of every frame, by ascending `order`, then by joining order.
  void JoinStage(FrameStage stage, WorldService& service, int order = 0);

  // --- objects ---
  /// A new, active object in the active scene (or under `parent`).
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  /// A new instance of `prefab` under `parent`; every Awake has run when it returns.
  GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
  GameObject& Instantiate(const Prefab& prefab, glm::vec3 position, glm::quat rotation, Transform* parent = nullptr);
  /// Destroys at the end of the frame (at once when no frame is running, else once the
  /// engine call in progress returns): children first, OnDisable then OnDestroy on each
  /// component. From the request on, the object's components and its children's get no
  /// more Start, updates or routines.
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  /// Keeps the object's root when another scene is loaded.
  void DontDestroyOnLoad(GameObject& object);

  /// Active objects' components of class `T` (or derived), in creation order.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& go : _objects) {
      if (!includeInactive && !go->ActiveInHierarchy()) continue;
      for (const auto& c : go->Components()) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
      }
    }
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (const auto& go : _objects) {
      if (!includeInactive && !go->ActiveInHierarchy()) continue;
      for (const auto& c : go->Components()) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
      }
    }
    return nullptr;
  }
  /// First active object with that name, or null.
  GameObject* Find(std::string_view name) const;
  std::size_t ObjectCount() const { return _objects.size(); }

  // --- scenes ---
  /// Replaces the active scene's objects (those kept across loads stay) with `scene`'s.
  /// During a frame it happens at the end of the frame; during an engine call, once it returns.
  void LoadScene(const SceneDef& scene);
  const Scene& ActiveScene() const { return _activeScene; }
  /// (previous scene, new scene), after the new scene's objects have awoken.
  Signal<const Scene&, const Scene&>& ActiveSceneChanged() { return _activeSceneChanged; }

  // --- frames ---
  /// Runs one frame of `unscaledDeltaTime` real seconds.
  void Step(float unscaledDeltaTime);
  bool InFrame() const { return _inFrame; }
  /// Real time source; without one, real time advances by the frame steps.
  void SetRealClock(std::function<double()> secondsSinceStart) { _realClock = std::move(secondsSinceStart); }
  double RealtimeSinceStartup() const;

  /// Asks the loop to stop after this frame.
  void Quit() { _quitRequested = true; }
  bool QuitRequested() const { return _quitRequested; }
  /// Asks the loop to stop after this frame and play on in a new world made from the stored
  /// settings, as a fresh launch would.
  void Relaunch() { _quitRequested = _relaunchRequested = true; }
  bool RelaunchRequested() const { return _relaunchRequested; }
  /// OnApplicationQuit on every component, then the teardown. Also run by the destructor.
  /// Asked for during a frame or an engine call, it happens once that is over.
  void Shutdown();

  // --- for components ---
  void _AttachComponent(GameObject& owner, std::unique_ptr<Component> component, int order, unsigned frameHooks);
  void _RefreshComponent(Component& component);
  void _UpdateActiveInHierarchy(GameObject& object);
  void _OnParentChanged(GameObject& object);
  void _StartRoutine(Component& owner, Routine routine);
  void _SetAsleep(Component& component, unsigned hooks, bool asleep);

 private:
  template <class Body>
  void _Call(Body&& body);
  template <class Body>
  void _Build(Body&& body);
  void _AwakeBuilt();
  void _Settle();
  void _RunPendingStarts();
  void _FlushDestroys();
  void _DestroyTreeCallbacks(GameObject& object, std::vector<GameObject*>& dying);
  void _DestroyComponentCallbacks(Component& component);
  void _LoadSceneNow(const SceneDef& scene);
  void _ShutdownNow();
  void _EndFrame();
  void _ListForHooks(Component& component);
  void _QueueDestroy(GameObject& object);
  void _MarkDestroyRequested(Component& component);
  void _Bury(std::unique_ptr<Object> dead);
  void _ExpectOnLists(const Component& component, int change);
  void _PropagateActive(GameObject& object);
  void _SetKeptAcrossLoads(GameObject& object, bool kept);
  bool _CanDestroyNow() const;
  void _RefreshComponentCalls(Component& component);
  std::vector<GameObject*> _Roots() const;

  void _RunStage(FrameStage stage);

  // Every service type gets a small number once per program, so a look-up is an index into
  // `_serviceBySlot` instead of comparing type names (colliders look theirs up on every
  // enable and disable).
  static std::size_t _NewServiceSlot();
  template <class T>
  static std::size_t _ServiceSlot() {
    static const std::size_t slot = _NewServiceSlot();
    return slot;
  }

  struct ServiceEntry {
    std::size_t slot;
    std::unique_ptr<WorldService> service;
  };
  struct StageMember {
    int order;
    WorldService* service;
  };

  Console _console;
  // Behind pointers, so that a change to them rebuilds only their users.
  std::unique_ptr<Lifecycle> _lifecycle;
  Application _application;
  Time _time;
  std::unique_ptr<Random> _random;
  std::unique_ptr<Random> _effectsRandom;
  std::unique_ptr<Input> _input;
  ScreenSize _screenSize;
  RoutineScheduler _routines;
  std::unique_ptr<SettingsStore> _settings;
  std::unique_ptr<Resources> _resources;
  std::unique_ptr<TweenSystem> _tweens;
  std::function<double()> _realClock;
  double _simulatedRealtime = 0.0;

  std::vector<ServiceEntry> _services;  // torn down after every object, newest first
  std::vector<WorldService*> _serviceBySlot;
  std::vector<StageMember> _stages[kFrameStageCount];
  std::vector<std::unique_ptr<GameObject>> _objects;  // creation order
  std::vector<std::unique_ptr<Object>> _graveyard;    // destroyed, freed when the next frame begins
  // Started, enabled, awake components whose class overrides the hook, by (order, creation).
  // Behind pointers, like the lifecycle.
  std::unique_ptr<FrameList> _fixedUpdateLive;
  std::unique_ptr<FrameList> _updateLive;
  std::unique_ptr<FrameList> _lateUpdateLive;
  std::vector<Ref<Component>> _pendingStart;
  std::vector<Ref<Component>> _startBatch;  // empty; keeps its buffer for the next batch
  std::vector<Transform*> _activeWalk;      // children copied by activation walks
  std::vector<Ref<Object>> _destroyQueue;
  std::vector<Ref<Component>> _built;                 // added during a build, awaiting Awake
  int _buildDepth = 0;
  int _callDepth = 0;  // engine calls into game code on the stack
  double _fixedAccumulator = 0.0;

  Scene _activeScene{1, "Untitled"};
  int _nextSceneHandle = 2;
  Signal<const Scene&, const Scene&> _activeSceneChanged;
  std::optional<SceneDef> _pendingScene;

  bool _inFrame = false;
  bool _quitRequested = false;
  bool _relaunchRequested = false;
  bool _shutdownPending = false;
  bool _shutDown = false;
};

}  // namespace engine
