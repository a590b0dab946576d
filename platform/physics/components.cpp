/*
 * Passes component lifecycle and force calls on to the physics world, which holds the body list
 * and collider slots. Continuous forces gather in the body until a step spends them, while the
 * other modes change velocity at once. The rest flag lives in both the body and its list entry, so
 * the two must change together.
 */
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace engine {

void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
  if (isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      _force += force;
      break;
    case ForceMode::Impulse:
      // Mass 2 turns an impulse of 10 into 5 of velocity; a mass not above zero counts as 1, as in
      // the step.
      velocity += force / (mass > 0.0f ? mass : 1.0f);
      break;
    case ForceMode::VelocityChange:
      velocity += force;
      break;
  }
  if (_atRest) WakeUp();
}

PhysicsWorld& Rigidbody::_Physics() {
  if (!_physics) _physics = &world().Service<PhysicsWorld>();
  return *_physics;
}

void Rigidbody::PutToRest() {
  velocity = glm::vec3(0.0f);
  _force = glm::vec3(0.0f);
  // Tested after the clearing, so velocity written directly to a resting body is still wiped.
  if (_atRest) return;
  _atRest = true;
  // An unregistered body has no list entry yet; `_EnableBody` copies the flag when it joins.
  if (_registered) _Physics()._RestBody(*this);
}

void Rigidbody::WakeUp() {
  if (!_atRest) return;
  _atRest = false;
  if (_registered) _Physics()._WakeBody(*this);
}

void Rigidbody::AddRelativeForce(glm::vec3 force, ForceMode mode) {
  AddForce(transform().TransformDirection(force), mode);
}

void Rigidbody::OnEnable() { _Physics()._EnableBody(*this); }
void Rigidbody::OnDisable() {
  if (auto* physics = world().FindService<PhysicsWorld>()) physics->_DisableBody(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  Rigidbody* body = GetComponent<Rigidbody>();
  return body && body->IsActiveAndEnabled() ? body : nullptr;
}

void Collider::SyncTransform() {
  if (_slot >= 0) world().Service<PhysicsWorld>()._MarkDirty(*this);
}

void Collider::OnEnable() { world().Service<PhysicsWorld>()._EnableCollider(*this); }
void Collider::OnDisable() {
  if (_slot >= 0) world().Service<PhysicsWorld>()._DisableCollider(*this);
}
void Collider::OnDestroy() {
  // Releasing hands the slot back for reuse and resets this collider's to -1.
  if (_slot >= 0) world().Service<PhysicsWorld>()._ReleaseCollider(*this);
}

}  // namespace engine
