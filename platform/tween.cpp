#include "platform/tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>
#include <variant>

#include "platform/depth_guard.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/transform.h"

namespace engine {

// Where the value goes: a transform field through its pointer, or a getter/setter pair.
enum class TweenSystem::Property : std::uint8_t { LocalPosition, LocalScale, LocalRotation, Value, Call };
// How the packed channels blend: each on its own, or as a rotation.
enum class TweenSystem::Kind : std::uint8_t { Linear, Rotation };
// Named outside the file-local namespace: TweenSystem::Slot holds one.
enum class TweenSlotState : std::uint8_t { Free, Active, Dead };

namespace {

// Every value travels as four floats, in registers; unused channels stay zero.
glm::vec4 Pack(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
glm::vec4 Pack(glm::vec2 v) { return {v.x, v.y, 0.0f, 0.0f}; }
glm::vec4 Pack(glm::vec3 v) { return {v.x, v.y, v.z, 0.0f}; }
glm::vec4 Pack(const Color& c) { return c.ToVec4(); }
glm::vec4 Pack(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }

template <class T>
T Unpack(glm::vec4 v);
template <>
float Unpack<float>(glm::vec4 v) { return v.x; }
template <>
glm::vec2 Unpack<glm::vec2>(glm::vec4 v) { return {v.x, v.y}; }
template <>
glm::vec3 Unpack<glm::vec3>(glm::vec4 v) { return {v.x, v.y, v.z}; }
template <>
Color Unpack<Color>(glm::vec4 v) { return {v.x, v.y, v.z, v.w}; }
template <>
glm::quat Unpack<glm::quat>(glm::vec4 v) { return glm::quat(v.w, v.x, v.y, v.z); }

// A pending Destroy counts as gone: the object is freed at the end of this frame.
bool Gone(const Ref<GameObject>& ref) {
  const GameObject* object = ref.Get();
  return object == nullptr || object->IsDestroyRequested();
}

float NonNegative(float seconds) { return seconds > 0.0f ? seconds : 0.0f; }  // NaN too

// Held by every entry point that can run user code: while it is held, slots may be killed
// but never freed, so a running setter or callback keeps the state it lives in.
using BusyScope = DepthGuard<>;

}  // namespace

// A getter/setter pair behind one virtual call, made in its slot when the tween is created.
struct TweenSystem::Access {
  virtual ~Access() = default;
  virtual glm::vec4 Read(glm::vec4 fallback) = 0;
  virtual void Write(glm::vec4 value) = 0;

  template <class T>
  struct Typed;
  struct Alpha;
};

template <class T>
struct TweenSystem::Access::Typed final : TweenSystem::Access {
  Typed(std::function<T()> getter, std::function<void(T)> setter)
      : get(std::move(getter)), set(std::move(setter)) {}
  glm::vec4 Read(glm::vec4 fallback) override { return get ? Pack(get()) : fallback; }
  void Write(glm::vec4 value) override {
    if (set) set(Unpack<T>(value));
  }
  std::function<T()> get;
  std::function<void(T)> set;
};

struct TweenSystem::Access::Alpha final : TweenSystem::Access {
  Alpha(std::function<Color()> getter, std::function<void(Color)> setter)
      : get(std::move(getter)), set(std::move(setter)) {}
  glm::vec4 Read(glm::vec4 fallback) override { return get ? Pack(get().a) : fallback; }
  void Write(glm::vec4 value) override {
    if (!get || !set) return;
    // Read the colour again: something else may be tweening its other channels.
    Color c = get();
    c.a = value.x;
    set(c);
  }
  std::function<Color()> get;
  std::function<void(Color)> set;
};

// One tween. The first cache line holds what every update reads, the second the values:
// two lines per running tween, besides the target's own memory.
struct alignas(64) TweenSystem::Slot {
  TweenSlotState state = TweenSlotState::Free;
  Property property = Property::Call;
  Kind kind = Kind::Linear;
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool started = false;  // the start value has been read
  bool linked = false;   // `link` was set
  float elapsed = 0.0f;  // seconds into the current leg
  float duration = 0.0f;
  float inverseDuration = 0.0f;    // spares a division per frame
  int leg = 0;                     // legs finished; only its parity when forever
  Transform* transform = nullptr;  // transform tweens only; guarded by `owner`
  Access* access = nullptr;  // value tweens: the pair in the slot's `Cold`
  Ref<GameObject> owner;
  std::uint32_t generation = 0;
  float delay = 0.0f;

  glm::vec4 from{0.0f};
  glm::vec4 to{0.0f};
  Ref<GameObject> link;
  int loops = 1;  // -1: forever
  std::uint32_t index = 0;

  void SetDuration(float seconds) {
    duration = NonNegative(seconds);
    inverseDuration = duration > 0.0f ? 1.0f / duration : 0.0f;
  }
  // Each frame, before `transform` is touched: was an object freed since the last frame?
  bool Present() const { return (transform == nullptr || owner) && (!linked || link); }
  // Before completing: a pending Destroy counts too, so a dying object never hears its
  // tween complete.
  bool Dying() const { return (transform != nullptr && Gone(owner)) || (linked && Gone(link)); }
  glm::vec4 Blend(float t) const {
    if (kind == Kind::Rotation) return Pack(glm::slerp(Unpack<glm::quat>(from), Unpack<glm::quat>(to), t));
    return from + (to - from) * t;
  }
  // After the last leg: an odd leg runs backwards under Yoyo, and an endless Yoyo rests at the start.
  glm::vec4 Final() const {
    const bool backwards = loopType == LoopType::Yoyo && (loops < 0 || (loops - 1) % 2 == 1);
    return backwards ? from : to;
  }
};

// What only creation, completion and `Kill(target)` read, kept off the per-frame lines.
struct TweenSystem::Cold {
  const void* target = nullptr;
  std::function<void()> onComplete;
  // Kept in place, so a value tween allocates nothing beyond what its functions capture.
  std::variant<std::monostate, Access::Typed<float>, Access::Typed<glm::vec2>, Access::Typed<glm::vec3>,
               Access::Typed<Color>, Access::Typed<glm::quat>, Access::Alpha>
      access;
};

struct TweenSystem::Chunk {
  static constexpr std::uint32_t kSize = 256;
  Slot slots[kSize];
  Cold cold[kSize];
};

TweenSystem::TweenSystem() { static_assert(sizeof(Slot) == 128, "two cache lines per running tween"); }
TweenSystem::~TweenSystem() = default;

// --- slots ---

TweenSystem::Slot& TweenSystem::_At(std::uint32_t index) const {
  return _chunks[index / Chunk::kSize]->slots[index % Chunk::kSize];
}

TweenSystem::Cold& TweenSystem::_Cold(const Slot& slot) const {
  return _chunks[slot.index / Chunk::kSize]->cold[slot.index % Chunk::kSize];
}

TweenSystem::Slot* TweenSystem::_Resolve(const Tween& handle) {
  TweenSystem* system = handle._system;
  if (system == nullptr || handle._index >= system->_slotCount) return nullptr;
  Slot& slot = system->_At(handle._index);
  return slot.state == TweenSlotState::Active && slot.generation == handle._generation ? &slot : nullptr;
}

Tween TweenSystem::_Create(Property property, Kind kind, float duration) {
  std::uint32_t index = 0;
  if (!_free.empty()) {
    index = _free.back();
    _free.pop_back();
  } else {
    if (_slotCount % Chunk::kSize == 0) _chunks.push_back(std::make_unique<Chunk>());
    index = _slotCount++;
  }
  Slot& slot = _At(index);
  const std::uint32_t generation = slot.generation;
  slot = Slot{};
  slot.generation = generation;
  slot.index = index;
  slot.state = TweenSlotState::Active;
  slot.property = property;
  slot.kind = kind;
  slot.SetDuration(duration);
  _running.push_back(&slot);
  ++_activeCount;
  return Tween(this, index, generation);
}

void TweenSystem::_Kill(Slot& slot) {
  // Freed later by `_Compact`: the slot's setter or callback may be running right now.
  slot.state = TweenSlotState::Dead;
  ++slot.generation;
  --_activeCount;
  _dirty = true;
}

void TweenSystem::_Compact() {
  // Releasing a slot destroys captured state, whose destructor might call back in.
  BusyScope busy(_busy);
  _dirty = false;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _running.size(); ++i) {
    Slot& slot = *_running[i];
    if (slot.state == TweenSlotState::Active) {
      _running[kept++] = &slot;
      continue;
    }
    slot.state = TweenSlotState::Free;
    Cold& cold = _Cold(slot);
    cold.onComplete = nullptr;
    cold.target = nullptr;
    cold.access.emplace<std::monostate>();
    slot.access = nullptr;
    slot.owner.Reset();
    slot.link.Reset();
    slot.transform = nullptr;
    _free.push_back(slot.index);
  }
  _running.resize(kept);
}

// --- creation ---

Tween TweenSystem::_CreateTransform(Property property, Kind kind, Transform& transform, glm::vec4 end,
                                    float duration) {
  Tween tween = _Create(property, kind, duration);
  Slot& slot = _At(tween._index);
  slot.transform = &transform;
  slot.owner = Ref<GameObject>(transform.gameObject());
  slot.to = end;
  _Cold(slot).target = &transform;
  return tween;
}

template <class A, class Getter, class Setter>
Tween TweenSystem::_CreateValue(Kind kind, Getter&& getter, Setter&& setter, glm::vec4 end, float duration) {
  Tween tween = _Create(Property::Value, kind, duration);
  Slot& slot = _At(tween._index);
  slot.access = &_Cold(slot).access.emplace<A>(std::forward<Getter>(getter), std::forward<Setter>(setter));
  slot.to = end;
  slot.from = end;  // a getter that returns nothing leaves the value still
  return tween;
}

Tween TweenSystem::ScaleTo(Transform& transform, glm::vec3 end, float duration) {
  return _CreateTransform(Property::LocalScale, Kind::Linear, transform, Pack(end), duration);
}

Tween TweenSystem::MoveLocalTo(Transform& transform, glm::vec3 end, float duration) {
  return _CreateTransform(Property::LocalPosition, Kind::Linear, transform, Pack(end), duration);
}

Tween TweenSystem::RotateLocalTo(Transform& transform, glm::quat end, float duration) {
  return _CreateTransform(Property::LocalRotation, Kind::Rotation, transform, Pack(glm::normalize(end)), duration);
}

Tween TweenSystem::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                      float duration) {
  assert(getter && setter);
  return _CreateValue<Access::Typed<float>>(Kind::Linear, std::move(getter), std::move(setter),
                      Pack(end), duration);
}

Tween TweenSystem::To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 end,
                      float duration) {
  assert(getter && setter);
  return _CreateValue<Access::Typed<glm::vec2>>(Kind::Linear, std::move(getter), std::move(setter), Pack(end),
                      duration);
}

Tween TweenSystem::To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 end,
                      float duration) {
  assert(getter && setter);
  return _CreateValue<Access::Typed<glm::vec3>>(Kind::Linear, std::move(getter), std::move(setter), Pack(end),
                      duration);
}

Tween TweenSystem::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end,
                      float duration) {
  assert(getter && setter);
  return _CreateValue<Access::Typed<Color>>(Kind::Linear, std::move(getter), std::move(setter),
                      Pack(end), duration);
}

Tween TweenSystem::To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter, glm::quat end,
                      float duration) {
  assert(getter && setter);
  return _CreateValue<Access::Typed<glm::quat>>(Kind::Rotation, std::move(getter), std::move(setter),
                      Pack(glm::normalize(end)), duration);
}

Tween TweenSystem::FadeTo(std::function<Color()> getter, std::function<void(Color)> setter, float end,
                          float duration) {
  assert(getter && setter);
  return _CreateValue<Access::Alpha>(Kind::Linear, std::move(getter), std::move(setter),
                      Pack(end), duration);
}

Tween TweenSystem::DelayedCall(float seconds, std::function<void()> callback) {
  Tween tween = _Create(Property::Call, Kind::Linear, seconds);
  Slot& slot = _At(tween._index);
  slot.unscaled = true;
  _Cold(slot).onComplete = std::move(callback);
  return tween;
}

// --- running ---

bool TweenSystem::_Begin(Slot& slot) {
  slot.started = true;
  switch (slot.property) {
    case Property::LocalPosition:
      slot.from = Pack(slot.transform->LocalPosition());
      break;
    case Property::LocalScale:
      slot.from = Pack(slot.transform->LocalScale());
      break;
    case Property::LocalRotation:
      slot.from = Pack(slot.transform->LocalRotation());
      break;
    case Property::Value:
      slot.from = slot.access->Read(slot.from);
      break;
    case Property::Call:
      break;
  }
  return slot.state == TweenSlotState::Active;  // the getter may have killed it
}

// Tests rather than a switch: a jump table mispredicts when kinds of tween alternate.
[[gnu::always_inline]] inline bool TweenSystem::_Apply(Slot& slot, glm::vec4 value) {
  if (slot.property == Property::Value) {
    slot.access->Write(value);
    return slot.state == TweenSlotState::Active;  // the setter may have killed it
  }
  if (slot.property == Property::LocalPosition) {
    slot.transform->SetLocalPosition(Unpack<glm::vec3>(value));
  } else if (slot.property == Property::LocalScale) {
    slot.transform->SetLocalScale(Unpack<glm::vec3>(value));
  } else if (slot.property == Property::LocalRotation) {
    slot.transform->SetLocalRotation(Unpack<glm::quat>(value));
  }
  return true;
}

void TweenSystem::_Complete(Slot& slot) {
  if (slot.Dying()) {
    _Kill(slot);
    return;
  }
  if (!slot.started && !_Begin(slot)) return;
  if (!_Apply(slot, slot.Final())) return;
  std::function<void()> callback = std::exchange(_Cold(slot).onComplete, nullptr);
  _Kill(slot);
  if (callback) callback();
}

bool TweenSystem::_Start(Slot& slot, float& dt) {
  if (slot.delay > 0.0f) {
    slot.delay -= dt;
    if (slot.delay > 0.0f) return false;
    dt = -slot.delay;  // the rest of the frame after the delay counts towards the first leg
    slot.delay = 0.0f;
  }
  return _Begin(slot);
}

bool TweenSystem::_EndLeg(Slot& slot) {
  if (!(slot.duration > 0.0f)) {
    _Complete(slot);
    return false;
  }
  // One frame may span several short legs; only whole legs count.
  const double legs = std::floor(static_cast<double>(slot.elapsed) / slot.duration);
  if (slot.loops >= 0 && slot.leg + legs >= slot.loops) {
    _Complete(slot);
    return false;
  }
  slot.elapsed = std::fmod(slot.elapsed, slot.duration);
  slot.leg = slot.loops < 0 ? static_cast<int>(std::fmod(slot.leg + legs, 2.0)) : slot.leg + static_cast<int>(legs);
  return true;
}

// Inlined into the update loop: the rare turns (start, end of leg, death) are calls.
[[gnu::always_inline]] inline void TweenSystem::_Advance(Slot& slot, float dt) {
  if (!slot.Present()) {
    _Kill(slot);
    return;
  }
  if (!slot.started && !_Start(slot, dt)) return;
  slot.elapsed += dt;
  if (slot.elapsed >= slot.duration && !_EndLeg(slot)) return;
  // Arithmetic rather than a branch: which tweens are on a backward leg is data, not a pattern.
  const float forward = slot.elapsed * slot.inverseDuration;
  const bool backwards = slot.loopType == LoopType::Yoyo && (slot.leg & 1) != 0;
  const float progress = forward + static_cast<float>(backwards) * (1.0f - 2.0f * forward);
  _Apply(slot, slot.Blend(Evaluate(slot.ease, progress)));
}

void TweenSystem::Update(float deltaTime, float unscaledDeltaTime) {
  if (_busy > 0) return;  // a callback stepping the world again would advance tweens twice
  {
    BusyScope busy(_busy);
    // Tweens created below are appended past `count` and make their first step next frame.
    const std::size_t count = _running.size();
    for (std::size_t i = 0; i < count; ++i) {
      Slot& slot = *_running[i];
      if (slot.state != TweenSlotState::Active) continue;
      _Advance(slot, slot.unscaled ? unscaledDeltaTime : deltaTime);
    }
  }
  if (_dirty) _Compact();
}

// --- ending ---

int TweenSystem::Kill(const void* target, bool complete) {
  if (target == nullptr) return 0;
  BusyScope busy(_busy);
  int count = 0;
  // Tweens that a completion callback creates come after `n` and survive.
  const std::size_t n = _running.size();
  for (std::size_t i = 0; i < n; ++i) {
    Slot& slot = *_running[i];
    if (slot.state != TweenSlotState::Active || _Cold(slot).target != target) continue;
    ++count;
    if (complete) {
      _Complete(slot);
    } else {
      _Kill(slot);
    }
  }
  return count;
}

void TweenSystem::KillAll() {
  for (Slot* slot : _running) {
    if (slot->state == TweenSlotState::Active) _Kill(*slot);
  }
  if (_busy == 0) _Compact();
}

// --- handle ---

Tween& Tween::SetDuration(float seconds) {
  if (auto* slot = TweenSystem::_Resolve(*this)) slot->SetDuration(seconds);
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto* slot = TweenSystem::_Resolve(*this); slot && !slot->started) slot->delay = NonNegative(seconds);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto* slot = TweenSystem::_Resolve(*this)) slot->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  if (auto* slot = TweenSystem::_Resolve(*this)) {
    slot->loops = count < 0 ? -1 : std::max(count, 1);
    slot->loopType = type;
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto* slot = TweenSystem::_Resolve(*this)) _system->_Cold(*slot).onComplete = std::move(callback);
  return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
  if (auto* slot = TweenSystem::_Resolve(*this)) slot->unscaled = unscaled;
  return *this;
}

Tween& Tween::SetLink(GameObject& object) {
  if (auto* slot = TweenSystem::_Resolve(*this)) {
    slot->link = Ref<GameObject>(object);
    slot->linked = true;
  }
  return *this;
}

Tween& Tween::SetTarget(const void* target) {
  if (auto* slot = TweenSystem::_Resolve(*this)) _system->_Cold(*slot).target = target;
  return *this;
}

void Tween::Complete() { Kill(true); }

void Tween::Kill(bool complete) {
  auto* slot = TweenSystem::_Resolve(*this);
  if (slot == nullptr) return;
  if (!complete) {
    _system->_Kill(*slot);
    return;
  }
  BusyScope busy(_system->_busy);
  _system->_Complete(*slot);
}

bool Tween::IsActive() const { return TweenSystem::_Resolve(*this) != nullptr; }

}  // namespace engine
