#pragma once
// Shapes that take part in trigger contacts and ray casts.

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/component.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

enum class ColliderShape : std::uint8_t { Box, Sphere };

/// A shape on its object. It takes part in contacts and ray casts while it is enabled and its
/// object is active; disabling it or hiding its object takes it out at once. Its layer is its
/// object's layer. A collider without a `Rigidbody` on its object is static: it is read from the
/// transform when it is enabled, and again only when `SyncTransform` is called.
class Collider : public Component {
 public:
  /// A trigger reports contacts to the `TriggerListener`s of both objects. A contact is reported
  /// when at least one side is a trigger and at least one side has a `Rigidbody`.
  bool isTrigger = false;

  ColliderShape Shape() const { return _shape; }
  /// The `Rigidbody` on the same object that moves this collider, or null.
  Rigidbody* attachedRigidbody() const;
  /// Re-reads the pose, scale, layer and shape data at the next step (and before a ray cast).
  void SyncTransform();

  /// The world's slot of this collider, or -1 before the first enable.
  int _Slot() const { return _slot; }
  void _SetSlot(int slot) { _slot = slot; }

 protected:
  explicit Collider(ColliderShape shape) : _shape(shape) {}
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  ColliderShape _shape;
  int _slot = -1;
};

/// An oriented box; `center` and `size` are in the object's own axes and scale.
class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(ColliderShape::Box) {}
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};

  template <class V>
  void EditorFields(V& v) {
    v("isTrigger", isTrigger);
    v("center", center);
    v("size", size);
  }
};

/// A sphere; its radius is scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(ColliderShape::Sphere) {}
  glm::vec3 center{0.0f};
  float radius = 0.5f;

  template <class V>
  void EditorFields(V& v) {
    v("isTrigger", isTrigger);
    v("center", center);
    v("radius", radius);
  }
};

}  // namespace engine
