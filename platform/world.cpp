#include "platform/world.h"

#include <algorithm>

#include "platform/resources.h"
#include "platform/settings_store.h"
#include "platform/tween.h"
#include "platform/type_name.h"

namespace engine {

namespace {
bool RunsBefore(const Component* a, const Component* b) {
  if (a->ExecutionOrderValue() != b->ExecutionOrderValue()) return a->ExecutionOrderValue() < b->ExecutionOrderValue();
  return a->InstanceId() < b->InstanceId();
}
}  // namespace

// While a template or a scene is being built, Awake waits until the build is complete so
// that every component sees its fields set and its siblings present, as after a load.
class World::BuildScope {
 public:
  explicit BuildScope(World& world) : _world(world) { ++_world._buildDepth; }
  ~BuildScope() noexcept(false) {
    if (--_world._buildDepth > 0) return;
    std::vector<Ref<Component>> built = std::move(_world._built);
    _world._built.clear();
    std::stable_sort(built.begin(), built.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
      return a && b && RunsBefore(a.Get(), b.Get());
    });
    for (Ref<Component>& ref : built) {
      if (Component* c = ref.Get()) _world._RefreshComponent(*c);
    }
  }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

 private:
  World& _world;
};

World::World(WorldOptions options)
    : _random(options.seed),
      _resources(std::make_unique<Resources>(
          (options.assetDir.empty() ? std::filesystem::path(DefaultAssetDir()) : options.assetDir) / "resources")),
      _tweens(std::make_unique<TweenSystem>()) {
  _application.persistentDataPath = options.dataDir;
  _settings = std::make_unique<SettingsStore>(options.dataDir, _console);
}

World::~World() { Shutdown(); }

double World::RealtimeSinceStartup() const { return _realClock ? _realClock() : _simulatedRealtime; }

GameObject& World::CreateObject(std::string name, Transform* parent) {
  auto object = std::make_unique<GameObject>(*this, std::move(name));
  GameObject& created = *object;
  created._sceneHandle = _activeScene.handle;
  _objects.push_back(std::move(object));
  if (parent) created.transform().SetParent(parent, false);
  return created;
}

GameObject& World::Instantiate(const Prefab& prefab, Transform* parent) {
  BuildScope scope(*this);
  GameObject& root = CreateObject(prefab.name, parent);
  if (prefab.build) prefab.build(root);
  return root;
}

GameObject& World::Instantiate(const Prefab& prefab, glm::vec3 position, glm::quat rotation, Transform* parent) {
  BuildScope scope(*this);
  GameObject& root = CreateObject(prefab.name, parent);
  root.transform().SetPositionAndRotation(position, rotation);
  if (prefab.build) prefab.build(root);
  return root;
}

GameObject* World::Find(std::string_view name) const {
  for (const auto& go : _objects) {
    if (go->ActiveInHierarchy() && !go->_destroyRequested && go->Name() == name) return go.get();
  }
  return nullptr;
}

void World::_AttachComponent(GameObject& owner, std::unique_ptr<Component> component, int order) {
  Component& c = *component;
  c._gameObject = &owner;
  c._order = order;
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

void World::_RefreshComponent(Component& c) {
  if (c._dead) return;
  {
    ++_callDepth;
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{_callDepth};
    _RefreshComponentCalls(c);
  }
  if (_CanDestroyNow() && !_destroyQueue.empty()) _FlushDestroys();
}

void World::_RefreshComponentCalls(Component& c) {
  GameObject& go = *c._gameObject;
  if (go._activeInHierarchy && !c._awoken) {
    c._awoken = true;
    c.Awake();
  }
  // Awake may have destroyed or deactivated it; decide on the state as it is now.
  bool shouldRun = go._activeInHierarchy && c._enabled && !c._destroyRequested;
  if (shouldRun && !c._enabledNow) {
    c._enabledNow = true;
    if (!c._startQueued) {
      c._startQueued = true;
      _pendingStart.emplace_back(c);
    }
    c.OnEnable();
  } else if (!shouldRun && c._enabledNow && !c._destroyRequested) {
    c._enabledNow = false;
    c.OnDisable();
  }
}

void World::_OnActiveChanged(GameObject& object) {
  // Components of the object first, then its children, like a load walks the tree.
  for (std::size_t i = 0; i < object._components.size(); ++i) {
    Component& c = *object._components[i];
    if (!object._activeInHierarchy) _routines.StopAll(c);
    _RefreshComponent(c);
  }
}

void World::_OnParentChanged(GameObject& object) {
  if (Transform* parent = object.transform().Parent()) {
    object._sceneHandle = parent->Root().gameObject()._sceneHandle;
  } else if (object._sceneHandle == 0) {
    object._sceneHandle = _activeScene.handle;
  }
}

void World::_StartRoutine(Component& owner, Routine routine) {
  if (!owner.gameObject().ActiveInHierarchy() || owner._destroyRequested) return;  // as an inactive object cannot run one
  _routines.Start(owner, std::move(routine), _time);
}

void World::Destroy(GameObject& object) {
  _QueueDestroy(object);
  if (_CanDestroyNow()) _FlushDestroys();
}

void World::_QueueDestroy(GameObject& object) {
  if (object._destroyRequested) return;
  object._destroyRequested = true;
  _destroyQueue.emplace_back(object);
}

std::vector<GameObject*> World::_Roots() const {
  std::vector<GameObject*> roots;
  for (const auto& go : _objects) {
    if (!go->transform().Parent() && !go->_dead) roots.push_back(go.get());
  }
  return roots;
}

void World::Destroy(Component& component) {
  if (component._destroyRequested) return;
  component._destroyRequested = true;
  _destroyQueue.emplace_back(component);
  if (_CanDestroyNow()) _FlushDestroys();
}

void World::DontDestroyOnLoad(GameObject& object) {
  object.transform().Root().gameObject()._sceneHandle = -1;
}

void World::_DestroyComponentCallbacks(Component& c) {
  if (c._dead) return;
  c._destroyRequested = true;
  _routines.StopAll(c);
  if (c._enabledNow) {
    c._enabledNow = false;
    c.OnDisable();
  }
  c._dead = true;
  if (c._awoken) c.OnDestroy();
}

void World::_DestroyTreeCallbacks(GameObject& object, std::vector<GameObject*>& dying) {
  object._destroyRequested = true;
  object._dead = true;
  // Copy: an OnDestroy below may re-parent or create children.
  std::vector<Transform*> children = object.transform().Children();
  for (Transform* child : children) {
    if (!child->gameObject()._dead) _DestroyTreeCallbacks(child->gameObject(), dying);
  }
  for (std::size_t i = 0; i < object._components.size(); ++i) {
    Component& c = *object._components[i];
    _routines.StopAll(c);
    if (c._enabledNow && !c._dead) {
      c._enabledNow = false;
      c.OnDisable();
    }
  }
  for (std::size_t i = 0; i < object._components.size(); ++i) {
    Component& c = *object._components[i];
    if (c._dead) continue;
    c._destroyRequested = true;
    c._dead = true;
    if (c._awoken) c.OnDestroy();
  }
  dying.push_back(&object);
}

void World::_FlushDestroys() {
  ++_callDepth;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{_callDepth};
  while (!_destroyQueue.empty()) {
    std::vector<Ref<Object>> queue = std::move(_destroyQueue);
    _destroyQueue.clear();
    std::vector<GameObject*> dying;
    for (Ref<Object>& ref : queue) {
      Object* target = ref.Get();
      if (!target) continue;
      if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (!go->_dead) _DestroyTreeCallbacks(*go, dying);
      } else if (auto* c = dynamic_cast<Component*>(target)) {
        _DestroyComponentCallbacks(*c);
      }
    }
    // Every callback has run; now drop the dead from the schedule, then free them.
    std::erase_if(_live, [](Component* c) { return c->_dead; });
    for (GameObject* go : dying) go->transform()._Detach();
    for (const auto& go : _objects) {
      std::erase_if(go->_components, [](const std::unique_ptr<Component>& c) { return c->_dead; });
    }
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& go) { return go->_dead; });
  }
}

void World::_InsertLive(Component& c) {
  auto at = std::upper_bound(_live.begin(), _live.end(), &c, RunsBefore);
  _live.insert(at, &c);
}

void World::_RunPendingStarts() {
  // Starts may create components that want their own Start before the first Update.
  while (!_pendingStart.empty()) {
    std::vector<Ref<Component>> batch = std::move(_pendingStart);
    _pendingStart.clear();
    std::stable_sort(batch.begin(), batch.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
      return a && b && RunsBefore(a.Get(), b.Get());
    });
    for (Ref<Component>& ref : batch) {
      Component* c = ref.Get();
      if (!c || c->_started || c->_destroyRequested) continue;
      if (!c->_enabledNow) {
        c->_startQueued = false;  // queued again when it is next enabled
        continue;
      }
      c->_started = true;
      _InsertLive(*c);
      c->Start();
    }
  }
}

void World::_ForEachLive(void (*call)(Component&)) {
  // `_live` changes only between these walks (Starts, end of frame), so indices are stable.
  for (std::size_t i = 0; i < _live.size(); ++i) {
    Component* c = _live[i];
    if (c->_enabledNow && !c->_destroyRequested) call(*c);
  }
}

void World::Step(float unscaledDeltaTime) {
  if (_shutDown) return;
  _inFrame = true;
  _input._BeginFrame();

  float real = std::max(0.0f, unscaledDeltaTime);
  float clipped = std::min(real, _time.maximumDeltaTime);
  _time.frameCount += 1;
  _time.unscaledDeltaTime = clipped;
  _time.deltaTime = clipped * _time.timeScale;
  _time.unscaledTime += clipped;
  _time.time += _time.deltaTime;
  _simulatedRealtime += real;
  _time.realtimeSinceStartup = RealtimeSinceStartup();

  _RunPendingStarts();
  _fixedAccumulator += _time.deltaTime;
  while (_fixedAccumulator >= _time.fixedDeltaTime) {
    _fixedAccumulator -= _time.fixedDeltaTime;
    _ForEachLive([](Component& c) { c.FixedUpdate(); });
  }
  _RunPendingStarts();
  _ForEachLive([](Component& c) { c.Update(); });
  _routines.Tick(_time);
  _tweens->Update(_time.deltaTime, _time.unscaledDeltaTime);
  _RunPendingStarts();
  _ForEachLive([](Component& c) { c.LateUpdate(); });
  _EndFrame();
}

void World::_EndFrame() {
  _FlushDestroys();
  _inFrame = false;
  if (_pendingScene) {
    SceneDef scene = std::move(*_pendingScene);
    _pendingScene.reset();
    _LoadSceneNow(scene);
  }
  _settings->EndFrame();
}

void World::LoadScene(const SceneDef& scene) {
  if (_inFrame) {
    _pendingScene = scene;
    return;
  }
  _LoadSceneNow(scene);
}

void World::_LoadSceneNow(const SceneDef& scene) {
  Scene previous = _activeScene;
  for (GameObject* root : _Roots()) {
    if (root->_sceneHandle == previous.handle) _QueueDestroy(*root);
  }
  _FlushDestroys();
  _activeScene = Scene{_nextSceneHandle++, scene.name};
  {
    BuildScope build(*this);
    if (scene.build) scene.build(*this);
  }
  _activeSceneChanged.Emit(previous, _activeScene);
}

void World::Shutdown() {
  if (_shutDown) return;
  _application.isQuitting = true;
  // Everyone hears about the quit before anything is torn down.
  std::vector<Ref<Component>> all;
  for (const auto& go : _objects) {
    for (const auto& c : go->_components) all.emplace_back(*c);
  }
  std::stable_sort(all.begin(), all.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
    return a && b && RunsBefore(a.Get(), b.Get());
  });
  ++_callDepth;
  for (Ref<Component>& ref : all) {
    if (Component* c = ref.Get(); c && c->_awoken && !c->_dead) c->OnApplicationQuit();
  }
  --_callDepth;
  _shutDown = true;
  _inFrame = false;
  for (GameObject* root : _Roots()) _destroyQueue.emplace_back(*root);
  _FlushDestroys();
  _objects.clear();
  _routines.Clear();
  _tweens->KillAll();
  _settings->Close();
}

}  // namespace engine
