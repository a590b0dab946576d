#include "platform/render/camera.h"

#include "platform/world.h"

namespace engine {

Camera* Camera::Main(const World& world) {
  for (Camera* camera : world.FindObjectsOfType<Camera>()) {
    if (camera->isMain && camera->enabled()) return camera;
  }
  return nullptr;
}

}  // namespace engine
