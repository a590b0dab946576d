#pragma once
// A view of the 3D scene and what fills the screen behind it.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/enabled_registry.h"
#include "platform/ray.h"
#include "platform/screen_size.h"

namespace engine {

class World;

enum class CameraClearFlags {
  /// The sky of the camera's Skybox component, else the scene's lighting sky.
  Skybox = 1,
  SolidColor = 2,
};

/// A camera. The game's main one sets `isMain`.
class Camera : public RegisteredWhileEnabled<Camera> {
 public:
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  /// The fill colour when clearing with SolidColor.
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  bool isMain = false;
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;

  template <class V>
  void EditorFields(V& v) {
    v("clearFlags", clearFlags);
    v("backgroundColor", backgroundColor);
    v("isMain", isMain);
    v("fieldOfView", fieldOfView);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
  }

  /// World to view space, left-handed: the camera looks along its transform's +z.
  glm::mat4 ViewMatrix() const;
  /// View to clip space for a viewport of `screen`'s aspect.
  glm::mat4 ProjectionMatrix(ScreenSize screen) const;
  /// World to clip space: what a screen ray (platform/ray.h) is cast back through.
  glm::mat4 ViewProjection(ScreenSize screen) const { return ProjectionMatrix(screen) * ViewMatrix(); }
  /// The ray from the camera through `pixel` (origin bottom-left), starting on the near plane.
  Ray ScreenPointToRay(glm::vec2 pixel, ScreenSize screen) const;
  /// Pixel position (origin bottom-left) of `world`, and in z its distance in front of the camera.
  glm::vec3 WorldToScreenPoint(glm::vec3 world, ScreenSize screen) const;

  /// The first active, enabled camera marked `isMain`, in creation order; null when none.
  /// Enabled cameras are kept in `EnabledRegistry<Camera>`.
  static Camera* Main(const World& world);
};

}  // namespace engine
