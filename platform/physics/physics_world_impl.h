#pragma once
// The state behind PhysicsWorld, shared by the step (physics_world.cpp) and the contact
// bookkeeping (contact_events.cpp). Internal to the physics target; Bullet stays in here.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/static_grid.h"
#include "platform/ref.h"

namespace engine {

class Console;
class TriggerListener;

namespace physics_detail {

inline std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
  if (a > b) std::swap(a, b);
  return (std::uint64_t{a} << 32) | b;
}
inline std::uint32_t KeyLow(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
inline std::uint32_t KeyHigh(std::uint64_t key) { return static_cast<std::uint32_t>(key & 0xffffffffu); }

}  // namespace physics_detail

struct PhysicsWorld::Impl {
  struct Listener {
    TriggerListener* listener;
    Ref<Component> component;
  };
  struct Slot {
    Collider* collider = nullptr;  // null while the slot is free
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btConvexInternalShape> shape;
    ColliderShape kind = ColliderShape::Box;
    std::vector<Listener> listeners;
    // The object's components when `listeners` and `ownBody` were read from them, so a pooled
    // shot enabled again with the same ones is not looked through again.
    std::vector<Ref<Component>> seen;
    Rigidbody* ownBody = nullptr;  // the object's first Rigidbody, taking part or not
    Rigidbody* body = nullptr;
    glm::vec3 offset{0.0f};  // collider centre from the object's origin, scaled, in its own axes
    glm::vec3 center{0.0f};  // world centre at the end of the last step
    glm::vec3 sweepStart{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 halfExtents{0.5f};
    float radius = 0.5f;
    glm::vec3 lo{0.0f}, hi{0.0f};  // a moving collider's bounds over the last step's path
    int order = 0;  // Bullet's proxy id: pairs are tested in the order it would give them
    std::uint32_t generation = 0;  // bumped at each enable and disable, so stale events are dropped
    bool active = false;
    bool dirty = false;
    bool swept = false;  // has an entry in `sweep`
    std::int32_t movingAt = -1;  // its place in `moving`
  };
  // A moving collider's path bounds, kept in order along x from step to step.
  struct SweepEntry {
    glm::vec3 lo, hi;
    std::uint32_t slot;
  };
  struct Contact {
    std::uint64_t key;
    bool announcedLow;  // the slot with the lower index heard the enter
    bool announcedHigh;
  };
  enum class EventKind : std::uint8_t { Enter, Exit };
  struct Event {
    EventKind kind;
    std::uint32_t a, b;
    std::uint32_t genA, genB;
    float when;  // an enter's first touch, as a fraction of the step
    std::uint32_t order;  // as found, the tie-break of equal times
  };
  struct Touching {
    std::uint64_t key;
    float when;
  };
  // An exit owed to `listenerSlot` because `gone` left the contacts outside a step.
  struct PendingExit {
    std::uint32_t listenerSlot;
    std::uint32_t listenerGen;
    Ref<Collider> gone;
  };

  // Bullet's world serves ray casts only; the step finds its pairs itself (static grid, sweep).
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btCollisionWorld collisionWorld{&dispatcher, &broadphase, &configuration};
  physics_detail::StaticGrid staticGrid;  // active colliders without a body, by their bounds
  std::vector<SweepEntry> sweep;  // the moving colliders, sorted by lo.x
  bool sweepStale = true;  // `moving` changed since `sweep` was last matched to it
  bool raysStale = false;  // moving colliders stepped since Bullet last heard of their poses
  std::array<std::uint32_t, 32> ignoredLayers{};  // bit b of [a]: layers a and b never meet
  bool anyLayerIgnored = false;

  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;
  struct BodyEntry {
    Rigidbody* body;
    bool atRest;  // here, so the step passes the resting without reading them
  };
  std::vector<BodyEntry> bodies;  // the registered, in the order they joined
  std::vector<std::uint32_t> moving;  // active slots with a body, in no particular order
  std::vector<std::uint32_t> dirty;
  std::vector<Contact> contacts;  // sorted by key
  std::vector<Touching> found;  // sorted by key
  std::vector<Event> events;
  std::vector<PendingExit> pendingExits;
  std::vector<PendingExit> deliveringExits;  // swapped out, so exits owed during delivery wait a step
  std::vector<Ref<Collider>> deferredColliders;  // changed while locked
  std::vector<Ref<Rigidbody>> deferredBodies;
  bool delivering = false;

  Impl();

  // --- the step, in physics_world.cpp ---
  void ReadShape(Slot& slot);
  /// Finds the slot's listeners and Rigidbody among its object's components, unless those
  /// are the components it last found them among.
  void ReadComponents(Slot& slot);
  void ReadPose(Slot& slot);
  void Bounds(const Slot& slot, glm::vec3 center, glm::vec3& lo, glm::vec3& hi) const;
  /// Hands the slot's pose and bounds to Bullet, for ray casts.
  void PublishForRays(Slot& slot);
  void PublishMovingForRays();
  /// Puts an active collider without a body in the static grid at its bounds, or takes it out.
  void PlaceInStaticGrid(const Slot& slot, std::uint32_t index);
  void MarkDirty(std::uint32_t index);
  /// When in the step the two first touch, as a fraction of it; none when they do not.
  std::optional<float> Touch(const Slot& a, const Slot& b) const;
  /// Adds the pair to `found` when it can report and touches along the step.
  void Consider(std::uint32_t a, std::uint32_t b);
  void ReadDirty();
  /// Puts the slot in `moving` or takes it out, as it has a body and takes part or not.
  void Track(std::uint32_t index);
  void StartPaths();
  void MoveBodies(glm::vec3 gravity, float deltaTime);
  void PublishPaths();
  void FindTouching();
  void MatchSweep();
  void SortFound();
  bool MovingNeverMeet() const;

  // --- contacts, in contact_events.cpp ---
  /// Turns the step's touching pairs into exits and enters against the last step's contacts.
  void CompareContacts();
  /// Hands out the owed exits and the step's events to the listeners.
  void Deliver(Console& console);
  Contact* FindContact(std::uint64_t key);
  bool HearsFirst(std::uint32_t a, std::uint32_t b) const;
  bool Live(std::uint32_t slot, std::uint32_t gen) const {
    return slots[slot].collider && slots[slot].active && slots[slot].generation == gen;
  }
  void Tell(Console& console, EventKind kind, std::uint32_t to, std::uint32_t toGen, Collider& other,
            std::uint32_t otherSlot, std::uint32_t otherGen);
};

}  // namespace engine
