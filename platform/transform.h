#pragma once
// Position, rotation and scale of a game object, local to its parent, and the hierarchy.

#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

enum class Space { Self, World };

/// The pose of one game object and its place in the hierarchy. Owned by its game object.
class Transform {
 public:
  explicit Transform(GameObject& owner) : _owner(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *_owner; }

  glm::vec3 LocalPosition() const { return _localPosition; }
  glm::quat LocalRotation() const { return _localRotation; }
  glm::vec3 LocalScale() const { return _localScale; }
  void SetLocalPosition(glm::vec3 p) {
    _localPosition = p;
    _Moved(false);
  }
  void SetLocalRotation(glm::quat r) {
    _localRotation = glm::normalize(r);
    _Reshaped();
  }
  void SetLocalScale(glm::vec3 s) {
    _localScale = s;
    _Reshaped();
  }

  // The cached cases inline: physics and game code read these for hundreds of objects a step.
  glm::vec3 Position() const {
    if (!_parent) return _localPosition;
    return _positionKnown ? _worldPosition : _FindPosition();
  }
  glm::quat Rotation() const {
    if (!_parent) return _localRotation;
    return _rotationKnown ? _worldRotation : _FindRotation();
  }
  /// World scale, ignoring any shear of rotated non-uniform parents.
  glm::vec3 LossyScale() const;
  void SetPosition(glm::vec3 world);
  void SetRotation(glm::quat world);
  void SetPositionAndRotation(glm::vec3 position, glm::quat rotation);

  glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }

  /// Rotates by `degrees` about `axis`, given in this object's own axes or the world's.
  void Rotate(glm::vec3 axis, float degrees, Space relativeTo = Space::Self);
  /// Turns so that the forward axis points at `target` with `worldUp` as the up hint.
  void LookAt(glm::vec3 target, glm::vec3 worldUp = {0, 1, 0});

  glm::mat4 LocalToWorldMatrix() const;
  glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
  glm::vec3 TransformPoint(glm::vec3 local) const;
  glm::vec3 InverseTransformPoint(glm::vec3 world) const;
  glm::vec3 TransformDirection(glm::vec3 local) const { return Rotation() * local; }
  glm::vec3 InverseTransformDirection(glm::vec3 world) const { return glm::inverse(Rotation()) * world; }

  Transform* Parent() const { return _parent; }
  /// Re-parents (null: to the scene root). With `worldPositionStays` the world pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& Children() const { return _children; }
  int ChildCount() const { return static_cast<int>(_children.size()); }
  Transform* GetChild(int index) const { return _children.at(static_cast<std::size_t>(index)); }
  /// First direct child with that name, or null.
  Transform* Find(std::string_view name) const;
  /// True when `ancestor` is this transform or one of its parents.
  bool IsChildOf(const Transform& ancestor) const;
  Transform& Root();

  /// SetPosition(Position() + offset), for the physics step; a body at rest under plain
  /// parents is left as it is, since the round trip would give back the same bits.
  void _MoveBy(glm::vec3 offset);

 private:
  friend class World;
  void _Detach();
  // The world position and rotation are kept once worked out, until this transform or one
  // above it changes: physics and game code read them many times a frame.
  void _Moved(bool turned = true);
  // The local rotation or scale changed: its world pose and those below are to be found again.
  void _Reshaped() {
    const glm::quat& q = _localRotation;
    _unturnedUnscaled = q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w - q.w == 0.0f && _localScale == glm::vec3(1.0f);
    _Moved();
  }
  // True when this level and those above neither move, turn nor scale: at +0 exactly, unturned
  // with +0 axes, at scale one. Points pass through such a chain unchanged but for signed zeros.
  bool _PlainChain() const;
  glm::vec3 _FindPosition() const;
  glm::quat _FindRotation() const;


  GameObject* _owner;
  Transform* _parent = nullptr;
  std::vector<Transform*> _children;
  glm::vec3 _localPosition{0.0f};
  glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 _localScale{1.0f};
  mutable glm::vec3 _worldPosition{0.0f};
  mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
  // The renderers ask for every drawn object's matrix each frame, along shared parents.
  mutable glm::mat4 _worldMatrix{1.0f};
  // No turn (a rotation about no axis) and scale one: a finite point with no -0 coordinate
  // passes this level's rotation and scale unchanged, to the bit.
  bool _unturnedUnscaled = true;
  mutable bool _positionKnown = false;
  mutable bool _rotationKnown = false;
  mutable bool _matrixKnown = false;
};

}  // namespace engine
