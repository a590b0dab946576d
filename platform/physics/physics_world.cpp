#include "platform/physics/physics_world.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/world.h"

namespace engine {

struct PhysicsWorld::Impl {};

PhysicsWorld::PhysicsWorld(World& world) : _world(world), _impl(std::make_unique<Impl>()) {
  world.JoinStage(FrameStage::FixedStep, *this);
}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::RunStage(FrameStage stage) {
  if (stage == FrameStage::FixedStep) Simulate(_world.time().fixedDeltaTime);
}
void PhysicsWorld::Simulate(float) {}
std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray&, float, LayerMask, bool) { return std::nullopt; }
std::optional<RaycastHit> PhysicsWorld::RaycastFromScreen(const Camera& camera, glm::vec2 pixel, float maxDistance,
                                                          LayerMask mask, bool hitTriggers) {
  return Raycast(camera.ScreenPointToRay(pixel, _world.screenSize()), maxDistance, mask, hitTriggers);
}
std::size_t PhysicsWorld::ContactCount() const { return 0; }
std::size_t PhysicsWorld::ActiveColliderCount() const { return 0; }
void PhysicsWorld::_EnableCollider(Collider&) {}
void PhysicsWorld::_DisableCollider(Collider&) {}
void PhysicsWorld::_ReleaseCollider(Collider&) {}
void PhysicsWorld::_MarkDirty(Collider&) {}
void PhysicsWorld::_EnableBody(Rigidbody&) {}
void PhysicsWorld::_DisableBody(Rigidbody&) {}

}  // namespace engine
