#pragma once
// The physics of one world, on Bullet: bodies moved each fixed step, trigger contacts handed
// to the objects' listeners after the step, and ray casts. Bullet stays behind this header.

#include <cstdint>
#include <memory>
#include <optional>

#include <glm/vec2.hpp>

#include "platform/physics/raycast.h"
#include "platform/ray.h"
#include "platform/world_service.h"

namespace engine {

class Collider;
class Rigidbody;
class World;

/// Reached as `world().Service<PhysicsWorld>()`; runs in the fixed step after the components'
/// FixedUpdate. One step: move the bodies (gravity, forces, drag, velocity), find the trigger
/// contacts along each moving collider's path, then deliver the exits and enters. While Bullet
/// works the world is locked: colliders and bodies enabled or disabled then are applied once
/// the step's search is over (a debug build asserts, since no game code runs there).
class PhysicsWorld : public WorldService {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void RunStage(FrameStage stage) override;
  /// One step of `deltaTime` seconds, contact delivery included. The frame calls it with the
  /// fixed step; tests and tools may call it directly.
  void Simulate(float deltaTime);

  /// Metres per second squared for bodies that use gravity.
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};

  /// The nearest enabled collider on one of `mask`'s layers within `maxDistance` of the ray's
  /// origin; triggers count unless `hitTriggers` is false.
  std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, LayerMask mask = LayerMask::All(),
                                    bool hitTriggers = true);
  /// The same through `pixel` (origin bottom-left) of the world's screen, for a view whose
  /// world-to-clip matrix is `viewProjection` (a camera's: Camera::ViewProjection).
  std::optional<RaycastHit> RaycastFromScreen(const glm::mat4& viewProjection, glm::vec2 pixel, float maxDistance,
                                              LayerMask mask = LayerMask::All(), bool hitTriggers = true);

  /// Colliders on these two layers (either way round) never meet: their contacts are neither
  /// looked for nor reported, and one that stands ends with exits at the next step. Layers
  /// outside 0..31 are left alone. Ray casts choose their layers themselves.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  /// True while Bullet is searching for contacts.
  bool IsLocked() const { return _locked; }
  /// Contacts currently touching.
  std::size_t ContactCount() const;
  /// Colliders taking part (enabled, on active objects).
  std::size_t ActiveColliderCount() const;

  // --- for the components ---
  void _EnableCollider(Collider& collider);
  void _DisableCollider(Collider& collider);
  void _ReleaseCollider(Collider& collider);
  void _MarkDirty(Collider& collider);
  void _EnableBody(Rigidbody& body);
  void _DisableBody(Rigidbody& body);
  void _RestBody(Rigidbody& body);
  void _WakeBody(Rigidbody& body);

 private:
  struct Impl;
  void ApplyDeferred();
  World& _world;
  std::unique_ptr<Impl> _impl;
  bool _locked = false;
};

}  // namespace engine
