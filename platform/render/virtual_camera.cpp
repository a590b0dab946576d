#include "platform/render/virtual_camera.h"

#include "platform/game_object.h"
#include "platform/render/camera_brain.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace engine {

CameraPose VirtualCamera::State() const {
  const Transform& own = transform();
  CameraPose pose;
  const GameObject* target = follow.Get();
  pose.position = target != nullptr ? target->transform().Position() + body.followOffset : own.Position();
  pose.rotation = own.Rotation();
  pose.fieldOfView = lens.fieldOfView;
  return pose;
}

void VirtualCamera::OnEnable() { world().Service<CameraBrain>()._Add(*this); }

void VirtualCamera::OnDisable() {
  // The brain outlives every scene object, so it is still there during teardown.
  if (auto* brain = world().FindService<CameraBrain>()) brain->_Remove(*this);
}

}  // namespace engine
