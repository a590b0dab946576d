#pragma once
// A view of the 3D scene and what fills the screen behind it.

#include "platform/color.h"
#include "platform/component.h"

namespace engine {

class World;

enum class CameraClearFlags {
  /// The sky of the camera's Skybox component, else the scene's lighting sky.
  Skybox = 1,
  SolidColor = 2,
};

/// A camera. The game's main one sets `isMain`.
class Camera : public Component {
 public:
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  /// The fill colour when clearing with SolidColor.
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  bool isMain = false;

  /// The first active, enabled camera marked `isMain`, in creation order; null when none.
  static Camera* Main(const World& world);
};

}  // namespace engine
