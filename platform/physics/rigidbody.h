#pragma once
// A body the physics step moves: velocity, gravity, drag and impulses.

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/component.h"

namespace engine {

class PhysicsWorld;

/// How `Rigidbody::AddForce` applies its vector.
enum class ForceMode {
  /// A force in newtons, applied over the next fixed step.
  Force,
  /// A change of momentum, applied at once (divided by the mass).
  Impulse,
  /// A change of velocity, applied at once whatever the mass.
  VelocityChange,
};

/// Moves its object each fixed step from its velocity; the colliders on the same object move
/// with it. A sphere is swept along the path, so a fast one cannot skip past a thin block; a
/// box is tested where the step ends. There is no collision response: bodies pass through each
/// other and only trigger contacts are reported (never between the colliders of one body).
class Rigidbody : public Component {
 public:
  static constexpr ExecutionOrder kExecutionOrder{-1000};

  /// Kilograms; impulses are divided by it. Kept above zero.
  float mass = 1.0f;
  /// Metres per second, world space.
  glm::vec3 velocity{0.0f};
  bool useGravity = true;
  /// Linear damping per second: each step scales the velocity by (1 - drag * dt), at least 0;
  /// a negative drag counts as 0.
  float drag = 0.0f;
  /// Not moved by the step; the game moves it through its transform.
  bool isKinematic = false;

  /// Applies `force` as `mode` says (waking a body at rest); ignored on a kinematic body.
  void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
  /// Applies `force` along this object's own axes.
  void AddRelativeForce(glm::vec3 force, ForceMode mode = ForceMode::Force);

  template <class V>
  void EditorFields(V& v) {
    v("mass", mass);
    v("drag", drag);
    v("useGravity", useGravity);
    v("isKinematic", isKinematic);
  }

  /// Stops the body and leaves it out of the steps, where it stays as it stands, until a force
  /// or `WakeUp`: hundreds of pooled shots wait so at no cost to the step. A velocity written
  /// meanwhile waits for the wake too.
  void PutToRest();
  void WakeUp();
  bool IsAtRest() const { return _atRest; }

  /// The force to apply in the next step, cleared by it.
  glm::vec3 _PendingForce() const { return _force; }
  void _ClearForce() { _force = glm::vec3(0.0f); }
  /// True while the body is on the world's list (the step moves it unless it rests); the world
  /// alone sets it.
  bool _Registered() const { return _registered; }
  void _SetRegistered(bool registered) { _registered = registered; }
  /// Its place in the world's list of bodies while registered.
  std::int32_t _BodyIndex() const { return _bodyIndex; }
  void _SetBodyIndex(std::int32_t index) { _bodyIndex = index; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  PhysicsWorld& _Physics();

  glm::vec3 _force{0.0f};
  PhysicsWorld* _physics = nullptr;  // found once: a shot rests and wakes hundreds of times a second
  std::int32_t _bodyIndex = -1;
  bool _registered = false;
  bool _atRest = false;
};

}  // namespace engine
