#include "platform/transform.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/float_bits.h"
#include "platform/game_object.h"

namespace engine {
namespace {

// glm's inverse divides the conjugate by the squared length; for a unit rotation that
// division by one changes nothing, so it is skipped.
glm::quat InverseRotation(glm::quat q) {
  const float length2 = glm::dot(q, q);
  return length2 == 1.0f ? glm::conjugate(q) : glm::conjugate(q) / length2;
}

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool NoNegativeZero(glm::vec3 v) {
  return !(v.x == 0.0f && std::signbit(v.x)) && !(v.y == 0.0f && std::signbit(v.y)) &&
         !(v.z == 0.0f && std::signbit(v.z));
}
// Turning a finite point about no axis adds a signed zero to each coordinate, which changes
// none but a -0; scaling it by one is exact.
bool PassesUnturned(glm::vec3 v) { return Finite(v) && NoNegativeZero(v); }

}  // namespace

bool Transform::_PlainChain() const {
  for (const Transform* t = this; t; t = t->_parent) {
    const glm::vec3 p = t->_localPosition;
    const glm::quat q = t->_localRotation;
    if (FloatBits(p.x) | FloatBits(p.y) | FloatBits(p.z) |
        FloatBits(q.x) | FloatBits(q.y) | FloatBits(q.z)) {
      return false;
    }
    if (q.w != 1.0f || t->_localScale != glm::vec3(1.0f)) return false;
  }
  return true;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
  if (_matrixKnown) return _worldMatrix;
  glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                    glm::scale(glm::mat4(1.0f), _localScale);
  _worldMatrix = _parent ? _parent->LocalToWorldMatrix() * local : local;
  _matrixKnown = true;
  return _worldMatrix;
}

glm::vec3 Transform::_FindPosition() const {
  _worldPosition = _parent->TransformPoint(_localPosition);
  _positionKnown = true;
  return _worldPosition;
}

glm::quat Transform::_FindRotation() const {
  _worldRotation = glm::normalize(_parent->Rotation() * _localRotation);
  _rotationKnown = true;
  return _worldRotation;
}

// Everything below moves with this transform, so nothing there keeps its world pose.
// A move alone leaves every rotation below as it was.
void Transform::_Moved(bool turned) {
  _positionKnown = false;
  _matrixKnown = false;
  if (turned) _rotationKnown = false;
  for (Transform* child : _children) child->_Moved(turned);
}

glm::vec3 Transform::LossyScale() const {
  return _parent ? _parent->LossyScale() * _localScale : _localScale;
}

void Transform::SetPosition(glm::vec3 world) {
  _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
  _Moved(false);
  // Through plain parents a finite point comes back out as itself, but for zeros turned +0.
  if (_parent && Finite(world) && _parent->_PlainChain()) {
    _worldPosition = world + glm::vec3(0.0f);
    _positionKnown = true;
  }
}

void Transform::_MoveBy(glm::vec3 offset) {
  // There and back through plain parents returns the same bits, unless a -0 would turn +0.
  if (offset == glm::vec3(0.0f) && Finite(_localPosition) && NoNegativeZero(_localPosition) &&
      (!_parent || _parent->_PlainChain())) {
    return;
  }
  SetPosition(Position() + offset);
}

void Transform::SetRotation(glm::quat world) {
  _localRotation = glm::normalize(_parent ? InverseRotation(_parent->Rotation()) * world : world);
  _Reshaped();
}

void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
  SetPosition(position);
  SetRotation(rotation);
}

void Transform::Rotate(glm::vec3 axis, float degrees, Space relativeTo) {
  glm::quat delta = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (relativeTo == Space::Self) {
    _localRotation = glm::normalize(_localRotation * delta);
    _Reshaped();
  } else {
    SetRotation(delta * Rotation());
  }
}

void Transform::LookAt(glm::vec3 target, glm::vec3 worldUp) {
  glm::vec3 forward = target - Position();
  if (glm::dot(forward, forward) < 1e-12f) return;  // looking at itself: keep the rotation
  forward = glm::normalize(forward);
  glm::vec3 up = glm::normalize(worldUp);
  if (std::abs(glm::dot(forward, up)) > 0.9999f) {
    // Up parallel to the view: any perpendicular serves, pick one that is stable.
    up = std::abs(forward.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  }
  glm::vec3 right = glm::normalize(glm::cross(up, forward));
  glm::vec3 trueUp = glm::cross(forward, right);
  SetRotation(glm::quat_cast(glm::mat3(right, trueUp, forward)));
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
  const glm::vec3 p = _unturnedUnscaled && PassesUnturned(local) ? _localPosition + local
                                                               : _localPosition + _localRotation * (_localScale * local);
  return _parent ? _parent->TransformPoint(p) : p;
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
  glm::vec3 p = _parent ? _parent->InverseTransformPoint(world) : world;
  p -= _localPosition;
  if (_unturnedUnscaled && PassesUnturned(p)) return p;
  p = InverseRotation(_localRotation) * p;
  // As above: an unscaled transform's division by one is skipped.
  return _localScale == glm::vec3(1.0f) ? p : p / _localScale;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == _parent) return;
  if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
  // The pose to keep, read only when it is kept.
  glm::vec3 position{0.0f}, scale{1.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  if (worldPositionStays) {
    position = Position();
    rotation = Rotation();
    scale = LossyScale();
  }
  _Detach();
  _parent = parent;
  if (parent) parent->_children.push_back(this);
  if (worldPositionStays) {
    SetPosition(position);
    SetRotation(rotation);
    _localScale = parent ? scale / parent->LossyScale() : scale;
  }
  _Reshaped();
  _owner->_OnParentChanged();
}

void Transform::_Detach() {
  if (!_parent) return;
  auto& siblings = _parent->_children;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  _parent = nullptr;
  _Moved();
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* child : _children) {
    if (child->gameObject().Name() == name) return child;
  }
  return nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->_parent) {
    if (t == &ancestor) return true;
  }
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->_parent) t = t->_parent;
  return *t;
}

}  // namespace engine
