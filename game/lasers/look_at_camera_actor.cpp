/*
 * Turns the holder towards the main camera each frame, and does nothing while either of them is
 * absent.
 */
#include "game/lasers/look_at_camera_actor.h"

#include "platform/game_object.h"
#include "platform/render/camera.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace Game {

engine::Transform& LookAtCameraActor::GetHolder() const {
  engine::GameObject* object = holder.Get();
  // Without a holder, callers get this component's own transform, so the reference is valid either
  // way.
  return object != nullptr ? object->transform() : transform();
}

void LookAtCameraActor::MB_Awake() {
  // Looked up once, so a different main camera chosen later is not followed.
  if (engine::Camera* camera = engine::Camera::Main(world())) _camera = &camera->gameObject();
}

void LookAtCameraActor::MB_Update() {
  engine::GameObject* camera = _camera.Get();
  engine::GameObject* object = holder.Get();
  if (camera == nullptr || object == nullptr) return;
  object->transform().LookAt(camera->transform().Position(), {0.0f, 1.0f, 0.0f});
}

}  // namespace Game
