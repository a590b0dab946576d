#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "platform/physics/collider.h"
#include "platform/physics/contact_math.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/trigger_listener.h"
#include "platform/world.h"

namespace engine {
namespace {

btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }

// Path bounds are widened a little, so rounding in the bounds never hides a pair the exact
// tests would call touching.
constexpr float kBoundsMargin = 0.01f;

bool Overlap(const glm::vec3& loA, const glm::vec3& hiA, const glm::vec3& loB, const glm::vec3& hiB) {
  return loA.x <= hiB.x && loB.x <= hiA.x && loA.y <= hiB.y && loB.y <= hiA.y && loA.z <= hiB.z && loB.z <= hiA.z;
}

}  // namespace

using physics_detail::KeyHigh;
using physics_detail::KeyLow;
using physics_detail::PairKey;

PhysicsWorld::Impl::Impl() {
  // Bullet pairs nothing for us: a moved proxy only updates its tree leaf.
  broadphase.m_deferedcollide = true;
}

void PhysicsWorld::Impl::ReadShape(Slot& slot) {
  Collider& c = *slot.collider;
  const Transform& t = c.transform();
  const glm::vec3 scale = glm::abs(t.LossyScale());
  if (slot.kind == ColliderShape::Box) {
    const auto& box = static_cast<const BoxCollider&>(c);
    const glm::vec3 half = glm::max(glm::abs(box.size) * scale * 0.5f, glm::vec3(1e-4f));
    slot.offset = box.center * scale;
    if (!slot.shape || slot.halfExtents != half) {
      slot.shape = std::make_unique<btBoxShape>(ToBt(half));
      slot.object->setCollisionShape(slot.shape.get());
    }
    slot.halfExtents = half;
  } else {
    const auto& sphere = static_cast<const SphereCollider&>(c);
    const float radius = std::max(std::abs(sphere.radius) * std::max({scale.x, scale.y, scale.z}), 1e-4f);
    slot.offset = sphere.center * scale;
    if (!slot.shape) {
      slot.shape = std::make_unique<btSphereShape>(radius);
      slot.object->setCollisionShape(slot.shape.get());
    }
    static_cast<btSphereShape&>(*slot.shape).setUnscaledRadius(radius);
    slot.radius = radius;
  }
}

void PhysicsWorld::Impl::ReadComponents(Slot& slot) {
  const auto& components = slot.collider->gameObject().Components();
  bool same = slot.seen.size() == components.size();
  for (std::size_t i = 0; same && i < components.size(); ++i) same = slot.seen[i].Get() == components[i].get();
  if (same) return;
  slot.seen.clear();
  slot.listeners.clear();
  slot.ownBody = nullptr;
  for (const auto& component : components) {
    slot.seen.emplace_back(component.get());
    if (!slot.ownBody) slot.ownBody = dynamic_cast<Rigidbody*>(component.get());
    if (auto* listener = dynamic_cast<TriggerListener*>(component.get())) {
      slot.listeners.push_back({listener, Ref<Component>(component.get())});
    }
  }
}

void PhysicsWorld::Impl::ReadPose(Slot& slot) {
  const Transform& t = slot.collider->transform();
  slot.rotation = t.Rotation();
  slot.center = t.Position() + slot.rotation * slot.offset;
}

void PhysicsWorld::Impl::Bounds(const Slot& slot, glm::vec3 center, glm::vec3& lo, glm::vec3& hi) const {
  glm::vec3 extent(slot.radius);
  if (slot.kind == ColliderShape::Box) {
    const glm::mat3 axes = glm::mat3_cast(slot.rotation);
    extent = glm::abs(axes[0]) * slot.halfExtents.x + glm::abs(axes[1]) * slot.halfExtents.y +
             glm::abs(axes[2]) * slot.halfExtents.z;
  }
  lo = center - extent;
  hi = center + extent;
}

void PhysicsWorld::Impl::PublishForRays(Slot& slot) {
  slot.object->setWorldTransform(btTransform(ToBt(slot.rotation), ToBt(slot.center)));
  glm::vec3 lo, hi;
  Bounds(slot, slot.center, lo, hi);
  broadphase.setAabb(slot.object->getBroadphaseHandle(), ToBt(lo), ToBt(hi), &dispatcher);
}

// Moving colliders reach Bullet only when a ray needs them, not at every step.
void PhysicsWorld::Impl::PublishMovingForRays() {
  if (!raysStale) return;
  for (std::uint32_t index : moving) PublishForRays(slots[index]);
  raysStale = false;
}

void PhysicsWorld::Impl::PlaceInStaticGrid(const Slot& slot, std::uint32_t index) {
  if (slot.collider && slot.active && !slot.body) {
    glm::vec3 lo, hi;
    Bounds(slot, slot.center, lo, hi);
    staticGrid.Set(index, lo, hi);
  } else {
    staticGrid.Remove(index);
  }
}

void PhysicsWorld::Impl::MarkDirty(std::uint32_t index) {
  auto& slot = slots[index];
  if (slot.dirty) return;
  slot.dirty = true;
  dirty.push_back(index);
}

std::optional<float> PhysicsWorld::Impl::Touch(const Slot& a, const Slot& b) const {
  const glm::vec3 fromA = a.body ? a.sweepStart : a.center;
  const glm::vec3 fromB = b.body ? b.sweepStart : b.center;
  if (a.kind == ColliderShape::Sphere && b.kind == ColliderShape::Sphere) {
    return physics_detail::SweptSpheresTouch(fromA, a.center, a.radius, fromB, b.center, b.radius);
  }
  if (a.kind == ColliderShape::Box && b.kind == ColliderShape::Box) {
    // Boxes are tested where the step ends, so they touch from its start.
    if (physics_detail::BoxesOverlap(a.center, a.rotation, a.halfExtents, b.center, b.rotation, b.halfExtents)) {
      return 0.0f;
    }
    return std::nullopt;
  }
  const Slot& sphere = a.kind == ColliderShape::Sphere ? a : b;
  const Slot& box = a.kind == ColliderShape::Sphere ? b : a;
  const glm::vec3 sphereFrom = a.kind == ColliderShape::Sphere ? fromA : fromB;
  const glm::vec3 boxFrom = a.kind == ColliderShape::Sphere ? fromB : fromA;
  // The sphere's path relative to the box, in the box's pose at the end of the step.
  const glm::vec3 relativeFrom = sphereFrom - (boxFrom - box.center);
  return physics_detail::SweptSphereTouchesBox(relativeFrom, sphere.center, sphere.radius, box.center, box.rotation,
                                               box.halfExtents);
}

// Colliders changed since they were last read take their new shape and pose.
void PhysicsWorld::Impl::ReadDirty() {
  for (std::uint32_t index : dirty) {
    auto& slot = slots[index];
    if (!slot.collider || !slot.dirty) continue;
    slot.dirty = false;
    ReadShape(slot);
    ReadPose(slot);
    // A moving one reaches Bullet when a ray next asks, as after a step.
    if (slot.active && slot.body) {
      raysStale = true;
    } else if (slot.active) {
      PublishForRays(slot);
    }
    PlaceInStaticGrid(slot, index);
  }
  dirty.clear();
}

void PhysicsWorld::Impl::Track(std::uint32_t index) {
  Slot& slot = slots[index];
  const bool moves = slot.collider && slot.active && slot.body;
  if (moves == (slot.movingAt >= 0)) return;
  if (moves) {
    slot.movingAt = static_cast<std::int32_t>(moving.size());
    moving.push_back(index);
  } else {
    const auto at = static_cast<std::size_t>(slot.movingAt);
    moving[at] = moving.back();
    slots[moving[at]].movingAt = static_cast<std::int32_t>(at);
    moving.pop_back();
    slot.movingAt = -1;
  }
  sweepStale = true;
}

// Each moving collider's path starts where its object stands now, so a teleport between
// steps (a pooled shot placed at the muzzle) is not swept.
void PhysicsWorld::Impl::StartPaths() {
  for (std::uint32_t index : moving) {
    auto& slot = slots[index];
    ReadPose(slot);
    slot.sweepStart = slot.center;
  }
}

void PhysicsWorld::Impl::MoveBodies(glm::vec3 gravity, float deltaTime) {
  for (const BodyEntry& entry : bodies) {
    if (entry.atRest) continue;
    Rigidbody* body = entry.body;
    glm::vec3 force = body->_PendingForce();
    body->_ClearForce();
    if (body->isKinematic) continue;
    const float mass = body->mass > 0.0f ? body->mass : 1.0f;
    glm::vec3 acceleration = force / mass;
    if (body->useGravity) acceleration += gravity;
    body->velocity += acceleration * deltaTime;
    // A negative (or NaN) drag from a file would make the body speed up for ever.
    const float drag = body->drag > 0.0f ? body->drag : 0.0f;
    body->velocity *= std::max(0.0f, 1.0f - drag * deltaTime);
    body->transform()._MoveBy(body->velocity * deltaTime);
  }
}

// Bodies only move, never turn, in a step, so the rotation read at its start still holds.
void PhysicsWorld::Impl::PublishPaths() {
  for (std::uint32_t index : moving) {
    auto& slot = slots[index];
    const Transform& t = slot.collider->transform();
    slot.center = (t.Parent() ? t.Position() : t.LocalPosition()) + slot.rotation * slot.offset;
    glm::vec3 lo0, hi0;
    Bounds(slot, slot.sweepStart, lo0, hi0);
    Bounds(slot, slot.center, slot.lo, slot.hi);
    slot.lo = glm::min(slot.lo, lo0) - kBoundsMargin;
    slot.hi = glm::max(slot.hi, hi0) + kBoundsMargin;
  }
  raysStale = raysStale || !moving.empty();
}

// Keeps the sweep's order from the last step for the colliders still moving, so the
// insertion sort below has little to do; newcomers go at the end.
void PhysicsWorld::Impl::MatchSweep() {
  std::erase_if(sweep, [&](const SweepEntry& e) {
    Slot& s = slots[e.slot];
    const bool keep = s.collider && s.active && s.body;
    s.swept = keep;
    return !keep;
  });
  for (std::uint32_t index : moving) {
    if (slots[index].swept) continue;
    slots[index].swept = true;
    sweep.push_back({glm::vec3(0.0f), glm::vec3(0.0f), index});
  }
  sweepStale = false;
}

void PhysicsWorld::Impl::Consider(std::uint32_t a, std::uint32_t b) {
  const auto& sa = slots[a];
  const auto& sb = slots[b];
  if (!sa.active || !sb.active || !(sa.body || sb.body)) return;
  if (sa.body && sa.body == sb.body) return;  // the colliders of one body move as one
  if (!sa.collider->isTrigger && !sb.collider->isTrigger) return;
  if (anyLayerIgnored) {
    const int la = sa.collider->gameObject().Layer();
    const int lb = sb.collider->gameObject().Layer();
    if (la >= 0 && la < 32 && lb >= 0 && lb < 32 && (ignoredLayers[la] >> lb & 1u)) return;
  }
  // The box test's rounding depends on the order; keep the one Bullet's pair would give.
  std::optional<float> when = sa.order < sb.order ? Touch(sa, sb) : Touch(sb, sa);
  if (when) found.push_back({PairKey(a, b), *when});
}

// Each moving collider's path against the static grid, and the moving ones against each
// other by a sweep along x; the pairs that touch, sorted by key.
void PhysicsWorld::Impl::FindTouching() {
  found.clear();
  for (std::uint32_t index : moving) {
    const Slot& slot = slots[index];
    staticGrid.Query(slot.lo, slot.hi, [&](std::uint32_t other) { Consider(index, other); });
  }

  if (sweepStale) MatchSweep();
  if (MovingNeverMeet()) return SortFound();
  for (SweepEntry& e : sweep) {
    e.lo = slots[e.slot].lo;
    e.hi = slots[e.slot].hi;
  }
  for (std::size_t i = 1; i < sweep.size(); ++i) {
    const SweepEntry e = sweep[i];
    std::size_t j = i;
    for (; j > 0 && sweep[j - 1].lo.x > e.lo.x; --j) sweep[j] = sweep[j - 1];
    sweep[j] = e;
  }
  for (std::size_t i = 0; i < sweep.size(); ++i) {
    for (std::size_t j = i + 1; j < sweep.size() && sweep[j].lo.x <= sweep[i].hi.x; ++j) {
      if (Overlap(sweep[i].lo, sweep[i].hi, sweep[j].lo, sweep[j].hi)) Consider(sweep[i].slot, sweep[j].slot);
    }
  }
  SortFound();
}

void PhysicsWorld::Impl::SortFound() {
  std::sort(found.begin(), found.end(), [](const Touching& x, const Touching& y) { return x.key < y.key; });
}

// True when no two moving colliders could report a touch: their layers all ignore each other.
bool PhysicsWorld::Impl::MovingNeverMeet() const {
  if (!anyLayerIgnored) return moving.size() < 2;
  std::uint32_t present = 0;
  for (std::uint32_t index : moving) {
    const int layer = slots[index].collider->gameObject().Layer();
    if (layer < 0 || layer >= 32) return false;
    present |= 1u << layer;
  }
  for (int a = 0; a < 32; ++a) {
    if ((present >> a & 1u) && (ignoredLayers[static_cast<std::size_t>(a)] & present) != present) return false;
  }
  return true;
}

PhysicsWorld::PhysicsWorld(World& world) : _world(world), _impl(std::make_unique<Impl>()) {
  world.JoinStage(FrameStage::FixedStep, *this);
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& slot : _impl->slots) {
    if (slot.object && slot.object->getBroadphaseHandle()) _impl->collisionWorld.removeCollisionObject(slot.object.get());
  }
}

void PhysicsWorld::RunStage(FrameStage stage) {
  if (stage == FrameStage::FixedStep) Simulate(_world.time().fixedDeltaTime);
}

void PhysicsWorld::Simulate(float deltaTime) {
  Impl& m = *_impl;
  assert(!_locked && !m.delivering && "a physics step was asked for inside a step");
  if (_locked || m.delivering) return;
  {
    struct Lock {
      bool& flag;
      explicit Lock(bool& f) : flag(f) { flag = true; }
      ~Lock() { flag = false; }
    } lock(_locked);
    m.ReadDirty();
    m.StartPaths();
    m.MoveBodies(gravity, deltaTime);
    m.PublishPaths();
    m.FindTouching();
  }
  ApplyDeferred();
  m.CompareContacts();
  m.Deliver(_world.console());
}

// Whatever changed while locked is applied before the contacts are compared.
void PhysicsWorld::ApplyDeferred() {
  Impl& m = *_impl;
  for (auto& ref : m.deferredColliders) {
    if (Collider* c = ref.Get()) c->IsActiveAndEnabled() ? _EnableCollider(*c) : _DisableCollider(*c);
  }
  m.deferredColliders.clear();
  for (auto& ref : m.deferredBodies) {
    if (Rigidbody* b = ref.Get()) b->IsActiveAndEnabled() ? _EnableBody(*b) : _DisableBody(*b);
  }
  m.deferredBodies.clear();
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, LayerMask mask, bool hitTriggers) {
  Impl& m = *_impl;
  if (!(maxDistance > 0.0f) || !std::isfinite(ray.origin.x + ray.origin.y + ray.origin.z)) return std::nullopt;
  if (!_locked) {
    m.ReadDirty();
    m.PublishMovingForRays();
  }
  // A far ray would lose precision in Bullet; beyond the far clip nothing is meant to be hit.
  const float reach = std::min(maxDistance, 1e6f);
  const glm::vec3 direction = glm::normalize(ray.direction);
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.origin + direction * reach);

  struct Filter : btCollisionWorld::ClosestRayResultCallback {
    Filter(const btVector3& a, const btVector3& b, const Impl& impl, LayerMask layers, bool triggers)
        : ClosestRayResultCallback(a, b), m(impl), mask(layers), hitTriggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const auto& slot = m.slots[static_cast<std::size_t>(object->getUserIndex())];
      if (!slot.collider || !slot.active) return false;
      if (!hitTriggers && slot.collider->isTrigger) return false;
      return mask.Contains(slot.collider->gameObject().Layer());
    }
    const Impl& m;
    LayerMask mask;
    bool hitTriggers;
  } callback(from, to, m, mask, hitTriggers);
  m.collisionWorld.rayTest(from, to, callback);
  if (!callback.hasHit()) return std::nullopt;
  RaycastHit hit;
  hit.collider = m.slots[static_cast<std::size_t>(callback.m_collisionObject->getUserIndex())].collider;
  hit.point = ToGlm(callback.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
  hit.distance = callback.m_closestHitFraction * reach;
  return hit;
}

std::optional<RaycastHit> PhysicsWorld::RaycastFromScreen(const glm::mat4& viewProjection, glm::vec2 pixel,
                                                          float maxDistance, LayerMask mask, bool hitTriggers) {
  return Raycast(ScreenPointToRay(viewProjection, pixel, _world.screenSize()), maxDistance, mask, hitTriggers);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return;
  auto& layers = _impl->ignoredLayers;
  const auto a = static_cast<std::size_t>(layerA);
  const auto b = static_cast<std::size_t>(layerB);
  if (ignore) {
    layers[a] |= 1u << b;
    layers[b] |= 1u << a;
  } else {
    layers[a] &= ~(1u << b);
    layers[b] &= ~(1u << a);
  }
  _impl->anyLayerIgnored = std::any_of(layers.begin(), layers.end(), [](std::uint32_t bits) { return bits != 0; });
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return false;
  return (_impl->ignoredLayers[static_cast<std::size_t>(layerA)] >> layerB & 1u) != 0;
}

std::size_t PhysicsWorld::ContactCount() const { return _impl->contacts.size(); }

std::size_t PhysicsWorld::ActiveColliderCount() const {
  return static_cast<std::size_t>(
      std::count_if(_impl->slots.begin(), _impl->slots.end(), [](const Impl::Slot& s) { return s.collider && s.active; }));
}

void PhysicsWorld::_EnableCollider(Collider& collider) {
  Impl& m = *_impl;
  assert(!_locked && "colliders cannot change during the physics step");
  if (_locked) {
    m.deferredColliders.emplace_back(&collider);
    return;
  }
  if (collider._Slot() < 0) {
    std::uint32_t index;
    if (!m.freeSlots.empty()) {
      index = m.freeSlots.back();
      m.freeSlots.pop_back();
    } else {
      index = static_cast<std::uint32_t>(m.slots.size());
      m.slots.emplace_back();
      // Lists of at most about one entry per slot grow with the slots (as a pool grows),
      // not later at a new peak of play.
      const std::size_t room = m.slots.capacity();
      m.moving.reserve(room);
      m.sweep.reserve(room);
      m.pendingExits.reserve(room);
      m.deliveringExits.reserve(room);
    }
    auto& slot = m.slots[index];
    if (slot.kind != collider.Shape()) slot.shape.reset();
    slot.kind = collider.Shape();
    slot.collider = &collider;
    slot.active = false;
    if (!slot.object) slot.object = std::make_unique<btCollisionObject>();
    slot.object->setUserIndex(static_cast<int>(index));
    slot.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    m.ReadShape(slot);
    m.ReadPose(slot);
    slot.object->setWorldTransform(btTransform(ToBt(slot.rotation), ToBt(slot.center)));
    m.collisionWorld.addCollisionObject(slot.object.get(), 0, 0);
    slot.order = slot.object->getBroadphaseHandle()->m_uniqueId;
    collider._SetSlot(static_cast<int>(index));
  }
  auto& slot = m.slots[static_cast<std::size_t>(collider._Slot())];
  if (slot.active) return;
  slot.active = true;
  ++slot.generation;
  m.ReadComponents(slot);
  slot.body = slot.ownBody && slot.ownBody->_Registered() ? slot.ownBody : nullptr;
  // Read at the next step (or ray): whoever enabled it may still be placing it this frame.
  // Bullet keeps its proxy where it was; nothing is taken out or put back.
  m.MarkDirty(static_cast<std::uint32_t>(collider._Slot()));
  m.Track(static_cast<std::uint32_t>(collider._Slot()));
}

void PhysicsWorld::_DisableCollider(Collider& collider) {
  Impl& m = *_impl;
  if (collider._Slot() < 0) return;
  assert(!_locked && "colliders cannot change during the physics step");
  if (_locked) {
    m.deferredColliders.emplace_back(&collider);
    return;
  }
  const auto index = static_cast<std::uint32_t>(collider._Slot());
  auto& slot = m.slots[index];
  if (!slot.active) return;
  slot.active = false;
  ++slot.generation;
  m.PlaceInStaticGrid(slot, index);
  // Its contacts end now; the other sides that heard the enter hear the exit after the next step.
  std::erase_if(m.contacts, [&](const Impl::Contact& c) {
    const std::uint32_t low = KeyLow(c.key);
    const std::uint32_t high = KeyHigh(c.key);
    if (low != index && high != index) return false;
    const std::uint32_t other = low == index ? high : low;
    const bool otherHeard = low == index ? c.announcedHigh : c.announcedLow;
    if (otherHeard) m.pendingExits.push_back({other, m.slots[other].generation, Ref<Collider>(&collider)});
    return true;
  });
  m.Track(index);
}

void PhysicsWorld::_ReleaseCollider(Collider& collider) {
  Impl& m = *_impl;
  if (collider._Slot() < 0) return;
  _DisableCollider(collider);
  const auto index = static_cast<std::uint32_t>(collider._Slot());
  auto& slot = m.slots[index];
  m.collisionWorld.removeCollisionObject(slot.object.get());
  slot.collider = nullptr;
  slot.body = nullptr;
  slot.listeners.clear();
  slot.seen.clear();
  slot.ownBody = nullptr;
  slot.dirty = false;
  ++slot.generation;
  m.freeSlots.push_back(index);
  collider._SetSlot(-1);
}

void PhysicsWorld::_MarkDirty(Collider& collider) { _impl->MarkDirty(static_cast<std::uint32_t>(collider._Slot())); }

void PhysicsWorld::_EnableBody(Rigidbody& body) {
  Impl& m = *_impl;
  assert(!_locked && "bodies cannot change during the physics step");
  if (_locked) {
    m.deferredBodies.emplace_back(&body);
    return;
  }
  if (!body._Registered()) {
    body._SetBodyIndex(static_cast<std::int32_t>(m.bodies.size()));
    m.bodies.push_back({&body, body.IsAtRest()});
    body._SetRegistered(true);
  }
  for (std::uint32_t i = 0; i < m.slots.size(); ++i) {
    auto& slot = m.slots[i];
    if (slot.collider && &slot.collider->gameObject() == &body.gameObject() && slot.body != &body) {
      slot.body = &body;
      if (slot.active) m.MarkDirty(i);  // leaves the static grid
      m.Track(i);
    }
  }
}

// A body at rest keeps its place in the list, so the bodies always move in the order they
// joined: a body below another reads its parent's pose, so which moves first shows in the bits.
void PhysicsWorld::_RestBody(Rigidbody& body) {
  assert(!_locked && "bodies cannot change during the physics step");
  _impl->bodies[static_cast<std::size_t>(body._BodyIndex())].atRest = true;
}

void PhysicsWorld::_WakeBody(Rigidbody& body) {
  assert(!_locked && "bodies cannot change during the physics step");
  _impl->bodies[static_cast<std::size_t>(body._BodyIndex())].atRest = false;
}

void PhysicsWorld::_DisableBody(Rigidbody& body) {
  Impl& m = *_impl;
  assert(!_locked && "bodies cannot change during the physics step");
  if (_locked) {
    m.deferredBodies.emplace_back(&body);
    return;
  }
  if (body._Registered()) {
    const auto at = static_cast<std::size_t>(body._BodyIndex());
    m.bodies.erase(m.bodies.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = at; i < m.bodies.size(); ++i) m.bodies[i].body->_SetBodyIndex(static_cast<std::int32_t>(i));
    body._SetBodyIndex(-1);
    body._SetRegistered(false);
  }
  for (std::uint32_t i = 0; i < m.slots.size(); ++i) {
    auto& slot = m.slots[i];
    if (slot.body == &body) {
      slot.body = nullptr;
      if (slot.active) m.MarkDirty(i);  // joins the static grid where it stands
      m.Track(i);
    }
  }
}

}  // namespace engine
