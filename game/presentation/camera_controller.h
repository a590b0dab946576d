#pragma once
// One virtual camera per turret: the current turret's camera is live, every camera follows
// its turret, and a turret's camera zooms out a step each time a layer of its mines clears.

#include <vector>

#include <glm/vec3.hpp>

#include "framework/actor.h"
#include "shell/level_manager.h"
#include "platform/ref.h"

namespace engine {
class GameObject;
class VirtualCamera;
}  // namespace engine

namespace Game {

/// The camera values at one end of the zoom.
struct CameraSystemProperty {
  /// Follow offset of the camera's follow body.
  glm::vec3 offset{0.0f};
  /// Local rotation of the camera, Euler angles in degrees.
  glm::vec3 rotation{0.0f};
  /// Lens field of view, degrees.
  float fov = 60.0f;
  /// Per-axis damping; the zoom does not change it.
  glm::vec3 damping{0.0f};

  template <class V>
  void EditorFields(V& v) {
    v("offset", offset);
    v("rotation", rotation);
    v("fov", fov);
    v("damping", damping);
  }
};

/// Names of the damping axes.
enum class CameraDampingVector { X = 0, Y = 1, Z = 2 };
/// Names of the camera slots.
enum class CameraTypes { First = 0, Second = 1, Third = 2, Fourth = 3, Fifth = 4 };

/// Makes the current turret's camera live and zooms turret cameras as layers clear.
class CameraController : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager> {
 public:
  /// Camera i belongs to the turret whose `LaserID` is i.
  std::vector<engine::Ref<engine::VirtualCamera>> virtualCameras;
  CameraSystemProperty minZoomCameraSystemProperty;
  CameraSystemProperty maxZoomCameraSystemProperty;

  template <class V>
  void EditorFields(V& v) {
    v("virtualCameras", virtualCameras);
    v("minZoomCameraSystemProperty", minZoomCameraSystemProperty);
    v("maxZoomCameraSystemProperty", maxZoomCameraSystemProperty);
  }

  /// Tweens `camera` towards the values at `ratio` (clamped to [0, 1]) over `duration`
  /// seconds; 0 applies them at once. Earlier zoom tweens of that camera stop first.
  void CalculateCameraProperties(engine::VirtualCamera& camera, float ratio, float duration);
  /// Camera `id` gets priority 11, every other one 1.
  void SetCamera(int id);

 protected:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void MB_Listen(bool status) override;
  void MB_Update() override;

 private:
  void SwitchCamera(const Arguments& arguments);
  void LayerCompleted(const Arguments& arguments);
  /// [ratio, laserID]: layers cleared in an earlier launch; that camera jumps to their zoom.
  void LayersRestored(const Arguments& arguments);
  void FetchCameraFollow(const Arguments& arguments);
  void InitLevel(const Arguments& arguments);
  void SetDotweenOffset(engine::VirtualCamera& camera, glm::vec3 current, glm::vec3 target, float duration);
  void SetDotweenFOV(engine::VirtualCamera& camera, float currentFieldOfView, float targetFieldOfView,
                     float duration);
  engine::VirtualCamera* CameraAt(int laserID) const;
};

/// Hands the follow targets to the camera controller when it starts.
class CameraTargetSetter : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager> {
 public:
  /// Entry i is followed by virtual camera i.
  std::vector<engine::Ref<engine::GameObject>> targets;

  template <class V>
  void EditorFields(V& v) {
    v("targets", targets);
  }

 protected:
  void MB_Start() override;
};

}  // namespace Game
