#pragma once
// Tweens: a property of a target moves from its present value to an end value over a
// duration, shaped by an easing curve, optionally after a delay and for several loops.
//
//   world.tweens().ScaleTo(holder, glm::vec3(1.0f), 0.3f)
//       .SetEase(engine::Ease::OutBack)
//       .OnComplete([this] { Open(); });
//
// The world advances every tween once per frame, after the routines. A tween's start value
// is read when it starts, i.e. on its first update after its delay. Transform tweens die,
// without completing, with the game object of their transform; `SetLink` ties any tween
// to a game object the same way. A tween created during the tween update (from a callback
// or a setter) makes its first step on the next frame.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/color.h"
#include "platform/ease.h"

namespace engine {

class GameObject;
class Transform;
class TweenSystem;

/// What a tween does at the end of a leg that is not its last.
enum class LoopType : std::uint8_t {
  Restart,  ///< jumps back to the start value
  Yoyo,     ///< plays the next leg backwards
};

/// A small handle to one tween. Stale handles (finished, killed or empty) are safe: every
/// call on them does nothing. A handle must not outlive the system that made it.
class Tween {
 public:
  Tween() = default;

  /// Seconds per leg.
  Tween& SetDuration(float seconds);
  /// Seconds to wait before starting; only the first leg waits. No effect once started.
  Tween& SetDelay(float seconds);
  /// The curve of every leg; OutQuad unless set.
  Tween& SetEase(Ease ease);
  /// `count` legs (-1: forever; 0 counts as 1). With Yoyo, 2 is there and back.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  /// Called once when the tween completes, by time or by `Complete`; never when killed.
  Tween& OnComplete(std::function<void()> callback);
  /// Runs on real time (true) rather than scaled time (false, the default).
  Tween& SetUpdate(bool unscaled);
  /// Dies, without completing, when `object` is destroyed.
  Tween& SetLink(GameObject& object);
  /// The grouping key that `TweenSystem::Kill(target)` matches.
  Tween& SetTarget(const void* target);

  /// Jumps to the final value (after all loops, so an even Yoyo count ends at the start),
  /// fires OnComplete and ends the tween. An endless Restart tween ends at its end value,
  /// an endless Yoyo tween at its start value, the rest pose of its round trip.
  void Complete();
  /// Ends the tween where it is; with `complete`, as `Complete()` instead.
  void Kill(bool complete = false);
  /// Neither finished nor killed (a tween waiting out its delay is active).
  bool IsActive() const;

 private:
  friend class TweenSystem;
  Tween(TweenSystem* system, std::uint32_t index, std::uint32_t generation)
      : _system(system), _index(index), _generation(generation) {}

  TweenSystem* _system = nullptr;
  std::uint32_t _index = 0;
  std::uint32_t _generation = 0;
};

/// Every running tween of a world, in pooled slots; a running tween costs no allocation
/// per frame.
class TweenSystem {
 public:
  TweenSystem();
  ~TweenSystem();
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // --- transforms: targeted at the transform and tied to its game object ---
  /// Local scale to `end`.
  Tween ScaleTo(Transform& transform, glm::vec3 end, float duration);
  /// Local position to `end`.
  Tween MoveLocalTo(Transform& transform, glm::vec3 end, float duration);
  /// Local rotation to `end`, turning the shortest way.
  Tween RotateLocalTo(Transform& transform, glm::quat end, float duration);

  // --- any value through a getter and a setter ---
  /// The value `getter` returns at the start to `end`, written through `setter` each update.
  Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  /// As above, channel by channel.
  Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 end,
           float duration);
  /// As above, channel by channel.
  Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 end,
           float duration);
  /// As above, channel by channel, alpha included.
  Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);
  /// As above, turning the shortest way.
  Tween To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter, glm::quat end,
           float duration);
  /// The alpha of a colour to `end`; each update keeps the colour's other channels as they are then.
  Tween FadeTo(std::function<Color()> getter, std::function<void(Color)> setter, float end, float duration);

  /// Calls `callback` after `seconds` of real time (SetUpdate(false) makes it scaled time).
  Tween DelayedCall(float seconds, std::function<void()> callback);

  /// Kills (or completes) every active tween whose target is `target`; returns how many.
  int Kill(const void* target, bool complete = false);
  /// Kills every tween without completing it.
  void KillAll();
  /// Tweens neither finished nor killed.
  std::size_t ActiveCount() const { return _activeCount; }

  /// Advances every tween; the world calls it once per frame.
  void Update(float deltaTime, float unscaledDeltaTime);

 private:
  friend class Tween;
  struct Slot;
  struct Cold;
  struct Chunk;
  struct Access;
  enum class Property : std::uint8_t;
  enum class Kind : std::uint8_t;

  Tween _Create(Property property, Kind kind, float duration);
  Tween _CreateTransform(Property property, Kind kind, Transform& transform, glm::vec4 end, float duration);
  template <class A, class Getter, class Setter>
  Tween _CreateValue(Kind kind, Getter&& getter, Setter&& setter, glm::vec4 end, float duration);
  Slot& _At(std::uint32_t index) const;
  static Slot* _Resolve(const Tween& handle);
  Cold& _Cold(const Slot& slot) const;
  void _Advance(Slot& slot, float dt);
  bool _Start(Slot& slot, float& dt);
  bool _Begin(Slot& slot);
  bool _EndLeg(Slot& slot);
  bool _Apply(Slot& slot, glm::vec4 value);
  void _Complete(Slot& slot);
  void _Kill(Slot& slot);
  void _Compact();

  // Chunks keep slots in place while the pool grows, so a callback that creates a tween
  // cannot move the slot whose update called it.
  std::vector<std::unique_ptr<Chunk>> _chunks;
  std::uint32_t _slotCount = 0;
  std::vector<std::uint32_t> _free;
  std::vector<Slot*> _running;  // creation order; killed slots leave in `_Compact`
  std::size_t _activeCount = 0;
  int _busy = 0;        // depth of updates and user callbacks in progress
  bool _dirty = false;  // some slot in `_running` is waiting to be freed
};

}  // namespace engine
