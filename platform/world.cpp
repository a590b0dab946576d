#include "platform/world.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include <fmt/format.h>

#include "platform/depth_guard.h"
#include "platform/input.h"
#include "platform/lifecycle.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/settings_store.h"
#include "platform/tween.h"
#include "platform/type_name.h"

namespace engine {

namespace {

// Dead references sort last, so the order stays a strict weak one whatever died.
bool RefRunsBefore(const Ref<Component>& a, const Ref<Component>& b) {
  if (!a || !b) return a && !b;
  return RunsBefore(a.Get(), b.Get());
}

void SortByRunOrder(std::vector<Ref<Component>>& components) {
  // A frame's few starts are sorted in place (a stable sort takes a buffer); a scene's many
  // by the stable sort.
  if (components.size() > 32) {
    std::stable_sort(components.begin(), components.end(), RefRunsBefore);
    return;
  }
  for (std::size_t i = 1; i < components.size(); ++i) {
    for (std::size_t j = i; j > 0 && RefRunsBefore(components[j], components[j - 1]); --j) {
      std::swap(components[j], components[j - 1]);
    }
  }
}

// An engine call into game code, counted as on the stack for as long as it lives.
using CallDepth = DepthGuard<>;
}  // namespace

// Every call into game code goes through here. Whatever it asks for that cannot happen
// under its own feet (destroys, a scene load, the shutdown) happens once the outermost
// call has returned.
template <class Body>
void World::_Call(Body&& body) {
  {
    CallDepth held(_callDepth);
    body();
  }
  _Settle();
}

// While a template or a scene is being built, Awake waits until the build is complete so
// that every component sees its fields set and its siblings present, as after a load.
template <class Body>
void World::_Build(Body&& body) {
  ++_buildDepth;
  try {
    body();
  } catch (...) {
    // What was built so far still gets its Awake: the objects exist either way.
    if (--_buildDepth == 0) _AwakeBuilt();
    throw;
  }
  if (--_buildDepth == 0) _AwakeBuilt();
}

void World::_AwakeBuilt() {
  _Call([this] {
    std::vector<Ref<Component>> built = std::exchange(_built, {});
    SortByRunOrder(built);
    for (Ref<Component>& ref : built) {
      Component* c = ref.Get();
      if (!c) continue;
      Lifecycle::EndBuildWait(*c);
      _RefreshComponent(*c);
    }
  });
}

std::size_t World::_NewServiceSlot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

World::World(WorldOptions options) : World(std::move(options), nullptr) {}

World::World(WorldOptions options, Console::Sink consoleSink)
    : _lifecycle(std::make_unique<Lifecycle>(_console)),
      _random(std::make_unique<Random>(options.seed)),
      _effectsRandom(std::make_unique<Random>(EffectsSeed(options.seed))),
      _input(std::make_unique<Input>()),
      _resources(std::make_unique<Resources>(
          (options.assetDir.empty() ? std::filesystem::path(DefaultAssetDir()) : options.assetDir) / "resources")),
      _tweens(std::make_unique<TweenSystem>()),
      _fixedUpdateLive(std::make_unique<FrameList>(0)),
      _updateLive(std::make_unique<FrameList>(1)),
      _lateUpdateLive(std::make_unique<FrameList>(2)) {
  _application.persistentDataPath = options.dataDir;
  if (consoleSink) _console.AddSink(std::move(consoleSink));
  _settings = std::make_unique<SettingsStore>(options.dataDir, _console);
}

World::~World() {
  if (!_shutDown) _ShutdownNow();
  for (auto& stage : _stages) stage.clear();
  // Newest first: a service may use one made before it. One being torn down is no longer found.
  while (!_services.empty()) {
    ServiceEntry last = std::move(_services.back());
    _services.pop_back();
    _serviceBySlot[last.slot] = nullptr;
  }
}

void World::JoinStage(FrameStage stage, WorldService& service, int order) {
  auto& members = _stages[static_cast<std::size_t>(stage)];
  auto at = std::upper_bound(members.begin(), members.end(), order,
                             [](int o, const StageMember& m) { return o < m.order; });
  members.insert(at, StageMember{order, &service});
}

void World::_RunStage(FrameStage stage) {
  for (const StageMember& member : _stages[static_cast<std::size_t>(stage)]) {
    // Like a component hook: one failing service does not stop the others or the frame.
    try {
      member.service->RunStage(stage);
    } catch (...) {
      _console.Error(fmt::format("World service {} threw in RunStage({}): {}", FullTypeName(typeid(*member.service)),
                                 FrameStageName(stage), CurrentExceptionText()));
    }
  }
}

double World::RealtimeSinceStartup() const { return _realClock ? _realClock() : _simulatedRealtime; }

GameObject& World::CreateObject(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& created = *object;
  _objects.push_back(std::move(object));
  if (parent) created.transform().SetParent(parent, false);
  return created;
}

GameObject& World::Instantiate(const Prefab& prefab, Transform* parent) {
  GameObject* root = nullptr;
  _Build([&] {
    root = &CreateObject(prefab.name, parent);
    if (prefab.build) prefab.build(*root);
  });
  return *root;
}

GameObject& World::Instantiate(const Prefab& prefab, glm::vec3 position, glm::quat rotation, Transform* parent) {
  GameObject* root = nullptr;
  _Build([&] {
    root = &CreateObject(prefab.name, parent);
    root->transform().SetPositionAndRotation(position, rotation);
    if (prefab.build) prefab.build(*root);
  });
  return *root;
}

GameObject* World::Find(std::string_view name) const {
  for (const auto& go : _objects) {
    if (go->ActiveInHierarchy() && !go->_destroyRequested && go->Name() == name) return go.get();
  }
  return nullptr;
}

void World::_AttachComponent(GameObject& owner, std::unique_ptr<Component> component, int order,
                             unsigned frameHooks) {
  Component& c = *component;
  Lifecycle::Attach(c, owner, order, frameHooks, _buildDepth > 0, owner._destroyRequested);
  _ExpectOnLists(c, 1);
  owner._components.push_back(std::move(component));
  if (_buildDepth > 0) {
    _built.emplace_back(c);
  } else {
    _RefreshComponent(c);
  }
}

// Outside a frame, Destroy acts at once, but never while an engine call is on the stack:
// the component being called could be freed under its own feet.
bool World::_CanDestroyNow() const { return !_inFrame && _buildDepth == 0 && _callDepth == 0; }

void World::_Settle() {
  if (!_CanDestroyNow()) return;
  for (;;) {
    if (!_destroyQueue.empty()) {
      _FlushDestroys();
    } else if (_pendingScene && !_shutDown) {
      SceneDef scene = std::move(*_pendingScene);
      _pendingScene.reset();
      _LoadSceneNow(scene);
    } else if (_shutdownPending) {
      _ShutdownNow();
    } else {
      return;
    }
  }
}

void World::_RefreshComponent(Component& c) {
  if (Lifecycle::IsDead(c) || Lifecycle::IsAwaitingBuild(c)) return;
  _Call([&] { _RefreshComponentCalls(c); });
}

void World::_RefreshComponentCalls(Component& c) {
  const unsigned listed = Lifecycle::ListedHooks(c);
  if (_lifecycle->Refresh(c)) _pendingStart.emplace_back(c);
  // Its hooks may have changed it again; what it is now decides.
  if (Lifecycle::ListedHooks(c) != listed) _ListForHooks(c);
}

void World::_SetAsleep(Component& c, unsigned hooks, bool asleep) {
  Lifecycle::SetAsleep(c, hooks, asleep);
  _ListForHooks(c);
}

void World::_UpdateActiveInHierarchy(GameObject& object) {
  _Call([&] { _PropagateActive(object); });
}

void World::_PropagateActive(GameObject& object) {
  const Transform* parent = object.transform().Parent();
  bool now = object._activeSelf && (!parent || parent->gameObject()._activeInHierarchy);
  if (now == object._activeInHierarchy) return;
  object._activeInHierarchy = now;
  // Components of the object first, then its children, like a load walks the tree.
  for (std::size_t i = 0; i < object._components.size(); ++i) {
    Component& c = *object._components[i];
    if (!now) _routines.StopAll(c);
    _RefreshComponent(c);
  }
  // Copied, as an OnEnable/OnDisable may re-parent children: onto one stack that every
  // level of the walk shares, each level's copy above its parent's.
  const std::size_t base = _activeWalk.size();
  const std::vector<Transform*>& children = object.transform().Children();
  _activeWalk.insert(_activeWalk.end(), children.begin(), children.end());
  const std::size_t end = _activeWalk.size();
  struct Trim {
    std::vector<Transform*>& stack;
    std::size_t size;
    ~Trim() { stack.resize(size); }
  } trim{_activeWalk, base};
  for (std::size_t i = base; i < end; ++i) _PropagateActive(_activeWalk[i]->gameObject());
}

void World::_OnParentChanged(GameObject& object) {
  _Call([&] {
    if (Transform* parent = object.transform().Parent()) {
      // A child belongs to its root's scene; taken off, it stays in the scene it was in.
      GameObject& above = parent->gameObject();
      _SetKeptAcrossLoads(object, above._keptAcrossLoads);
      if (above._destroyRequested) _QueueDestroy(object);
    }
    _PropagateActive(object);
  });
}

void World::_SetKeptAcrossLoads(GameObject& object, bool kept) {
  object._keptAcrossLoads = kept;
  for (Transform* child : object.transform().Children()) _SetKeptAcrossLoads(child->gameObject(), kept);
}

void World::_StartRoutine(Component& owner, Routine routine) {
  if (!owner.gameObject().ActiveInHierarchy() || Lifecycle::IsDestroyRequested(owner)) return;  // as an inactive object cannot run one
  // A real-time wait counts from now, not from the start of the frame.
  Time now = _time;
  now.realtimeSinceStartup = RealtimeSinceStartup();
  _Call([&] { _routines.Start(owner, std::move(routine), now); });
}

void World::Destroy(GameObject& object) {
  _QueueDestroy(object);
  _Settle();
}

void World::Destroy(Component& component) {
  if (Lifecycle::IsDestroyRequested(component)) return;
  _MarkDestroyRequested(component);
  _destroyQueue.emplace_back(component);
  _Settle();
}

void World::_MarkDestroyRequested(Component& c) {
  // Once marked, its routines are stopped already and cannot restart.
  if (Lifecycle::RequestDestroy(c)) _routines.StopAll(c);
}

void World::_QueueDestroy(GameObject& object) {
  if (object._destroyRequested) return;
  object._destroyRequested = true;
  _destroyQueue.emplace_back(object);
  for (const auto& c : object._components) _MarkDestroyRequested(*c);
  // Each child is queued too, so one moved out before the end of the frame still goes.
  for (Transform* child : object.transform().Children()) _QueueDestroy(child->gameObject());
}

std::vector<GameObject*> World::_Roots() const {
  std::vector<GameObject*> roots;
  for (const auto& go : _objects) {
    if (!go->transform().Parent() && !go->_dead) roots.push_back(go.get());
  }
  return roots;
}

void World::DontDestroyOnLoad(GameObject& object) { _SetKeptAcrossLoads(object.transform().Root().gameObject(), true); }

void World::_DestroyComponentCallbacks(Component& c) {
  if (Lifecycle::IsDead(c)) return;
  _MarkDestroyRequested(c);
  _lifecycle->DisableForDestroy(c);
  _lifecycle->Kill(c);
}

void World::_DestroyTreeCallbacks(GameObject& object, std::vector<GameObject*>& dying) {
  object._destroyRequested = true;
  object._dead = true;
  dying.push_back(&object);
  for (const auto& c : object._components) _MarkDestroyRequested(*c);
  // Copy: an OnDestroy below may re-parent or create children.
  std::vector<Transform*> children = object.transform().Children();
  for (Transform* child : children) {
    if (!child->gameObject()._dead) _DestroyTreeCallbacks(child->gameObject(), dying);
  }
  // Every OnDisable of the object before any of its OnDestroy.
  for (std::size_t i = 0; i < object._components.size(); ++i) _lifecycle->DisableForDestroy(*object._components[i]);
  for (std::size_t i = 0; i < object._components.size(); ++i) _lifecycle->Kill(*object._components[i]);
}

void World::_FlushDestroys() {
  CallDepth held(_callDepth);
  while (!_destroyQueue.empty()) {
    std::vector<Ref<Object>> queue = std::exchange(_destroyQueue, {});
    std::vector<GameObject*> dying;
    std::vector<GameObject*> trimmed;  // survivors that lose a component
    for (Ref<Object>& ref : queue) {
      Object* target = ref.Get();
      if (!target) continue;
      if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (!go->_dead) _DestroyTreeCallbacks(*go, dying);
      } else if (auto* c = dynamic_cast<Component*>(target); c && !Lifecycle::IsDead(*c)) {
        _DestroyComponentCallbacks(*c);
        trimmed.push_back(&c->gameObject());
      }
    }
    // The callbacks may have put a child under a dying object or a component on one; they
    // cannot outlive it, and they get their callbacks while their parent still exists.
    for (bool strays = true; strays;) {
      strays = false;
      for (std::size_t i = 0; i < dying.size(); ++i) {
        GameObject& go = *dying[i];
        for (std::size_t k = 0; k < go._components.size(); ++k) {
          if (Lifecycle::IsDead(*go._components[k])) continue;
          _DestroyComponentCallbacks(*go._components[k]);
          strays = true;
        }
        std::vector<Transform*> children = go.transform().Children();
        for (Transform* child : children) {
          if (child->gameObject()._dead) continue;
          _DestroyTreeCallbacks(child->gameObject(), dying);
          strays = true;
        }
      }
    }
    // Every callback has run; now drop the dead from the schedule and the scene.
    for (FrameList* live : {_fixedUpdateLive.get(), _updateLive.get(), _lateUpdateLive.get()}) {
      live->EraseIf([](Component* c) { return Lifecycle::IsDead(*c); });
    }
    for (GameObject* go : dying) go->transform()._Detach();
    for (GameObject* go : trimmed) {
      if (go->_dead) continue;
      for (auto& c : go->_components) {
        if (Lifecycle::IsDead(*c)) _Bury(std::move(c));
      }
      std::erase(go->_components, nullptr);
    }
    if (!dying.empty()) {
      for (auto& go : _objects) {
        if (go->_dead) _Bury(std::move(go));
      }
      std::erase(_objects, nullptr);
    }
  }
}

// The dead read as null through every Ref at once, but their memory stays until the next
// frame begins: a reference handed back by the call that destroyed them (an Instantiate
// whose Awake destroyed the object, say) must not point at freed memory.
void World::_Bury(std::unique_ptr<Object> dead) {
  dead->_Anchor()->object = nullptr;
  if (auto* go = dynamic_cast<GameObject*>(dead.get())) {
    for (const auto& c : go->_components) {
      c->_Anchor()->object = nullptr;
      _ExpectOnLists(*c, -1);
    }
  } else if (auto* c = dynamic_cast<Component*>(dead.get())) {
    _ExpectOnLists(*c, -1);
  }
  _graveyard.push_back(std::move(dead));
}

void World::_ExpectOnLists(const Component& c, int change) {
  const unsigned hooks = Lifecycle::FrameHooks(c);
  if (hooks & detail::kFixedUpdateHook) _fixedUpdateLive->Expect(change);
  if (hooks & detail::kUpdateHook) _updateLive->Expect(change);
  if (hooks & detail::kLateUpdateHook) _lateUpdateLive->Expect(change);
}

// Puts it on, or takes it off, each hook's list as its state now asks.
void World::_ListForHooks(Component& c) {
  const unsigned hooks = Lifecycle::FrameHooks(c);
  if (hooks == 0) return;
  const unsigned listed = Lifecycle::ListedHooks(c);
  auto place = [&c, listed](FrameList& live, unsigned hook) {
    if (listed & hook) {
      live.Insert(c);
    } else {
      live.Erase(c);
    }
  };
  if (hooks & detail::kFixedUpdateHook) place(*_fixedUpdateLive, detail::kFixedUpdateHook);
  if (hooks & detail::kUpdateHook) place(*_updateLive, detail::kUpdateHook);
  if (hooks & detail::kLateUpdateHook) place(*_lateUpdateLive, detail::kLateUpdateHook);
}

void World::_RunPendingStarts() {
  // Starts may create components that want their own Start before the first Update.
  while (!_pendingStart.empty()) {
    // The two lists trade buffers, so starts cost no allocation once they have grown.
    std::vector<Ref<Component>> batch = std::exchange(_pendingStart, std::move(_startBatch));
    SortByRunOrder(batch);
    for (Ref<Component>& ref : batch) {
      Component* c = ref.Get();
      if (!c) continue;
      _lifecycle->TryStart(*c, [&] { _ListForHooks(*c); });
    }
    batch.clear();
    _startBatch = std::move(batch);
  }
}

void World::Step(float unscaledDeltaTime) {
  if (_shutDown) return;
  if (_inFrame) {
    // A frame inside a frame would change the schedule under the walk that called it.
    _console.Error("World::Step called during a frame; ignored");
    return;
  }
  _inFrame = true;
  struct FrameEnd {
    bool& inFrame;
    ~FrameEnd() { inFrame = false; }  // also when a hook throws, so the world stays usable
  } frameEnd{_inFrame};
  _graveyard.clear();
  _input->_BeginFrame();

  float real = std::max(0.0f, unscaledDeltaTime);
  // Game time skips over a stall rather than replaying it as one jump; real time does not,
  // so real-time tweens, delayed calls and routine waits agree with the clock.
  float clipped = std::min(real, _time.maximumDeltaTime);
  _time.frameCount += 1;
  _time.unscaledDeltaTime = real;
  _time.deltaTime = clipped * _time.timeScale;
  _time.unscaledTime += real;
  _time.time += _time.deltaTime;
  _simulatedRealtime += real;
  _time.realtimeSinceStartup = RealtimeSinceStartup();

  _RunPendingStarts();
  _fixedAccumulator += _time.deltaTime;
  if (_fixedAccumulator >= _time.fixedDeltaTime) {
    // Inside a fixed step, the step is the frame's time.
    const float frameDelta = _time.deltaTime;
    _time.deltaTime = _time.fixedDeltaTime;
    while (_fixedAccumulator >= _time.fixedDeltaTime) {
      _fixedAccumulator -= _time.fixedDeltaTime;
      _lifecycle->FixedUpdate(*_fixedUpdateLive);
      _RunStage(FrameStage::FixedStep);
    }
    _time.deltaTime = frameDelta;
  }
  _RunPendingStarts();
  _lifecycle->Update(*_updateLive);
  _routines.Tick(_time, [this](const Component& c) { _lifecycle->_Report(c, "a routine"); });
  _tweens->Update(_time.deltaTime, _time.unscaledDeltaTime);
  _RunPendingStarts();
  _lifecycle->LateUpdate(*_lateUpdateLive);
  _RunStage(FrameStage::AfterLateUpdate);
  _EndFrame();
}

void World::_EndFrame() {
  _FlushDestroys();
  for (FrameList* live : {_fixedUpdateLive.get(), _updateLive.get(), _lateUpdateLive.get()}) live->Compact();
  _RunStage(FrameStage::Present);
  _inFrame = false;
  _settings->EndFrameAt(_time.unscaledTime);
  // A load or a shutdown asked for during the frame.
  _Settle();
}

void World::LoadScene(const SceneDef& scene) {
  if (_shutDown) return;
  if (!_CanDestroyNow()) {
    _pendingScene = scene;
    return;
  }
  _LoadSceneNow(scene);
  _Settle();
}

void World::_LoadSceneNow(const SceneDef& scene) {
  // Held across the whole load: what the new scene's Awakes ask for (another load, say)
  // waits until this one has been announced.
  CallDepth held(_callDepth);
  Scene previous = _activeScene;
  // Everything not kept goes, including what was made while the last scene was unloading.
  for (GameObject* root : _Roots()) {
    if (!root->_keptAcrossLoads) _QueueDestroy(*root);
  }
  _FlushDestroys();
  _activeScene = Scene{_nextSceneHandle++, scene.name};
  _Build([&] {
    if (scene.build) scene.build(*this);
  });
  _activeSceneChanged.Emit(previous, _activeScene);
}

void World::Shutdown() {
  if (_shutDown) return;
  if (!_CanDestroyNow()) {
    _shutdownPending = true;
    return;
  }
  _ShutdownNow();
}

void World::_ShutdownNow() {
  _shutdownPending = false;
  _shutDown = true;
  _inFrame = false;
  _pendingScene.reset();
  _application.isQuitting = true;
  // Everyone hears about the quit before anything is torn down.
  std::vector<Ref<Component>> all;
  for (const auto& go : _objects) {
    for (const auto& c : go->_components) all.emplace_back(*c);
  }
  SortByRunOrder(all);
  {
    CallDepth held(_callDepth);
    for (Ref<Component>& ref : all) {
      if (Component* c = ref.Get()) _lifecycle->Quit(*c);
    }
  }
  for (GameObject* root : _Roots()) _QueueDestroy(*root);
  _FlushDestroys();
  _objects.clear();
  _graveyard.clear();
  _fixedUpdateLive->Clear();
  _updateLive->Clear();
  _lateUpdateLive->Clear();
  _pendingStart.clear();
  _built.clear();
  _routines.Clear();
  _tweens->KillAll();
  _settings->Close();
}

}  // namespace engine
