#pragma once
// Virtual cameras: poses the main camera can show. The camera brain (camera_brain.h) shows
// the one of highest priority and blends to another when that changes.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/component.h"
#include "platform/ref.h"

namespace engine {

class GameObject;

/// What a camera shows: where it stands, where it looks and how wide.
struct CameraPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
};

/// The lens of a virtual camera.
struct CameraLens {
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;

  template <class V>
  void EditorFields(V& v) {
    v("fieldOfView", fieldOfView);
  }
};

/// The follow body: keeps the camera at the follow target's position plus a world-space offset.
struct CameraTransposer {
  glm::vec3 followOffset{0.0f, 0.0f, -10.0f};
  /// Per-axis smoothing, kept for the scene's sake; positions are not damped.
  glm::vec3 damping{1.0f};

  template <class V>
  void EditorFields(V& v) {
    v("followOffset", followOffset);
    v("damping", damping);
  }
};

/// One virtual camera. Its rotation is its own transform's; its position follows `follow`
/// through `body` when set, else is its own transform's. While active and enabled it is
/// known to the world's camera brain.
class VirtualCamera : public Component {
 public:
  /// The brain shows the highest; among equals, the one enabled last.
  int priority = 10;
  /// The object whose transform the camera follows; none keeps the camera in place.
  Ref<GameObject> follow;
  CameraLens lens;
  CameraTransposer body;

  /// The pose this camera shows now.
  CameraPose State() const;

  template <class V>
  void EditorFields(V& v) {
    v("priority", priority);
    v("follow", follow);
    v("lens", lens);
    v("body", body);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
