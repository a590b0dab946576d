/*
 * Finds the main camera among the enabled ones and converts between world and screen space. The
 * view matrix comes from the camera's transform and the projection from its lens fields and the
 * screen's aspect; both are computed anew on each call, so changes show at once.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/transform.h"
#include "platform/world.h"

namespace engine {

Camera* Camera::Main(const World& world) {
  const auto* cameras = world.FindService<EnabledRegistry<Camera>>();
  if (cameras == nullptr) return nullptr;
  // The earliest made wins, as a search of the scene in creation order would find it.
  Camera* main = nullptr;
  for (Camera* camera : cameras->Items()) {
    // Comparing ids makes the result independent of the order in which the registry lists cameras.
    if (camera->isMain && (main == nullptr || camera->InstanceId() < main->InstanceId())) main = camera;
  }
  return main;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  const glm::vec3 eye = t.Position();
  return glm::lookAtLH(eye, eye + t.Forward(), t.Up());
}

glm::mat4 Camera::ProjectionMatrix(ScreenSize screen) const {
  const float aspect = static_cast<float>(std::max(screen.width, 1)) / static_cast<float>(std::max(screen.height, 1));
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(glm::vec2 pixel, ScreenSize screen) const {
  // The qualifier picks the free function; unqualified, the name would find this member.
  return engine::ScreenPointToRay(ViewProjection(screen), pixel, screen);
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world, ScreenSize screen) const {
  const glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = ProjectionMatrix(screen) * view;
  // Here w equals the view depth, which is zero for a point level with the eye. Behind the camera
  // w is negative and x and y come out mirrored, so check that the returned z is positive.
  const float w = clip.w != 0.0f ? clip.w : 1e-6f;
  const float x = (clip.x / w * 0.5f + 0.5f) * static_cast<float>(screen.width);
  const float y = (clip.y / w * 0.5f + 0.5f) * static_cast<float>(screen.height);
  return {x, y, view.z};
}

}  // namespace engine
