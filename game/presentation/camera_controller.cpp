/*
 * Steers one virtual camera per laser through events. LevelManager's events hand over follow
 * targets and set the zoom at level start, after a completed layer and after a restore;
 * LaserManager's event moves the priority. Zoom changes all pass through
 * CalculateCameraProperties, which blends the two zoom settings by a ratio and writes or tweens
 * the result. Its tweens carry the camera as their target, which lets a later zoom cancel an
 * earlier one. LayersRestored has to arrive after InitLevel, or the reset to ratio 0 would wipe
 * out the restored zoom.
 */
#include "game/presentation/camera_controller.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "game/common/custom_manager_events.h"
#include "game/lasers/laser_manager.h"
#include "platform/input.h"
#include "platform/render/virtual_camera.h"
#include "platform/transform.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "shell/level_manager.h"

namespace Game {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::LevelManager;

using FollowTargets = std::vector<engine::Ref<engine::GameObject>>;

void CameraController::MB_Listen(bool status) {
  // `status` is handed on to each Listen call, so one list of events serves both values. A manager
  // without an instance is passed over.
  if (LevelManager* levels = LevelManager::Instance()) {
    levels->Listen(status, "InitLevel", Sub<&CameraController::InitLevel>(this));
    levels->Listen(status, CustomManagerEvents::SendCameraFollow, Sub<&CameraController::FetchCameraFollow>(this));
    levels->Listen(status, CustomManagerEvents::LayerCompleted, Sub<&CameraController::LayerCompleted>(this));
    levels->Listen(status, CustomManagerEvents::LayersRestored, Sub<&CameraController::LayersRestored>(this));
  }
  if (LaserManager* lasers = LaserManager::Instance()) {
    lasers->Listen(status, CustomManagerEvents::SwitchCamera, Sub<&CameraController::SwitchCamera>(this));
  }
}

engine::VirtualCamera* CameraController::CameraAt(int laserID) const {
  // The range is tested while the ID is still signed: cast to size_t, -1 would turn into a huge
  // index.
  if (laserID < 0 || laserID >= static_cast<int>(virtualCameras.size())) return nullptr;
  return virtualCameras[static_cast<std::size_t>(laserID)].Get();
}

void CameraController::MB_Update() {
  if (!world().input().KeyDown(engine::Key::S)) return;
  const LaserManager* lasers = LaserManager::Instance();
  // Pressing S takes the current laser's camera to full zoom within a second; without a
  // LaserManager, slot 0 is used.
  if (engine::VirtualCamera* camera = CameraAt(lasers ? lasers->CurrentLaserID() : 0)) {
    CalculateCameraProperties(*camera, 1.0f, 1.0f);
  }
}

void CameraController::SwitchCamera(const Arguments& arguments) { SetCamera(arguments.Get<int>(0)); }

void CameraController::SetCamera(int id) {
  for (std::size_t i = 0; i < virtualCameras.size(); ++i) {
    // An id that matches no slot, such as -1, leaves every camera at priority 1.
    if (engine::VirtualCamera* camera = virtualCameras[i].Get()) camera->priority = static_cast<int>(i) == id ? 11 : 1;
  }
}

void CameraController::FetchCameraFollow(const Arguments& arguments) {
  // The argument is a pointer to the sender's vector. Its entries are copied into the cameras here
  // and the pointer is not kept.
  const FollowTargets* targets = arguments.Get<FollowTargets*>(0);
  if (targets == nullptr) return;
  // The shorter list decides: with 3 targets and 5 cameras, cameras 3 and 4 keep the follow target
  // they had.
  const std::size_t count = std::min(targets->size(), virtualCameras.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (engine::VirtualCamera* camera = virtualCameras[i].Get()) camera->follow = (*targets)[i];
  }
}

void CameraController::InitLevel(const Arguments&) {
  for (const auto& ref : virtualCameras) {
    if (engine::VirtualCamera* camera = ref.Get()) CalculateCameraProperties(*camera, 0.0f, 0.0f);
  }
}

void CameraController::LayerCompleted(const Arguments& arguments) {
  const float ratio = arguments.Get<float>(0);
  const int laserID = arguments.Get<int>(1);
  const LaserManager* lasers = LaserManager::Instance();
  // Progress of a laser that is not current is dropped here, not stored for a later switch.
  if (lasers == nullptr || laserID != lasers->CurrentLaserID()) return;
  if (engine::VirtualCamera* camera = CameraAt(laserID)) CalculateCameraProperties(*camera, ratio, 1.0f);
}

void CameraController::LayersRestored(const Arguments& arguments) {
  // Every turret's camera, current or not: the reset at level start took their zoom away.
  if (engine::VirtualCamera* camera = CameraAt(arguments.Get<int>(1))) {
    CalculateCameraProperties(*camera, arguments.Get<float>(0), 0.0f);
  }
}

void CameraController::CalculateCameraProperties(engine::VirtualCamera& camera, float ratio, float duration) {
  ratio = std::clamp(ratio, 0.0f, 1.0f);
  // Only NaN differs from itself. It gets through the clamp because both of its comparisons are
  // false, and would otherwise spread into offset, rotation and field of view.
  if (!(ratio == ratio)) ratio = 0.0f;
  const CameraSystemProperty& lo = minZoomCameraSystemProperty;
  const CameraSystemProperty& hi = maxZoomCameraSystemProperty;
  // A zoom still running from an earlier step would otherwise keep writing over this one,
  // e.g. over the reset to minimum zoom at a level start.
  world().tweens().Kill(&camera);
  SetDotweenOffset(camera, camera.body.followOffset, lo.offset + ratio * (hi.offset - lo.offset), duration);
  // Degrees are blended per axis before the quaternion is built, so the path follows the numbers
  // and not the shortest turn: halfway from 350 to 10 is 180, not 0.
  const glm::quat rotation(glm::radians(lo.rotation + ratio * (hi.rotation - lo.rotation)));
  if (duration > 0.0f) {
    // The camera is set as target so that the Kill above finds this tween on the next zoom, as it
    // does the offset and field of view tweens.
    world().tweens().RotateLocalTo(camera.transform(), rotation, duration).SetTarget(&camera).SetLink(gameObject());
  } else {
    camera.transform().SetLocalRotation(rotation);
  }
  SetDotweenFOV(camera, camera.lens.fieldOfView, lo.fov + ratio * (hi.fov - lo.fov), duration);
}

void CameraController::SetDotweenOffset(engine::VirtualCamera& camera, glm::vec3 current, glm::vec3 target,
                                        float duration) {
  // Zero, negative and NaN durations all take the immediate path, in line with the rotation branch
  // in CalculateCameraProperties.
  if (!(duration > 0.0f)) {
    camera.body.followOffset = target;
    return;
  }
  // The tween outlives this call, so its setter holds a Ref and looks the camera up on each write;
  // once the camera is gone, the write is skipped. The start value is a captured copy and stays
  // fixed.
  engine::Ref<engine::VirtualCamera> ref(camera);
  world()
      .tweens()
      .To([current] { return current; },
          [ref](glm::vec3 value) {
            if (engine::VirtualCamera* c = ref.Get()) c->body.followOffset = value;
          },
          target, duration)
      .SetTarget(&camera)
      .SetLink(gameObject());
}

void CameraController::SetDotweenFOV(engine::VirtualCamera& camera, float currentFieldOfView,
                                     float targetFieldOfView, float duration) {
  if (!(duration > 0.0f)) {
    camera.lens.fieldOfView = targetFieldOfView;
    return;
  }
  engine::Ref<engine::VirtualCamera> ref(camera);
  world()
      .tweens()
      .To([currentFieldOfView] { return currentFieldOfView; },
          [ref](float value) {
            if (engine::VirtualCamera* c = ref.Get()) c->lens.fieldOfView = value;
          },
          targetFieldOfView, duration)
      .SetTarget(&camera)
      .SetLink(gameObject());
}

void CameraTargetSetter::MB_Start() {
  // Sends the address of the member vector, since FetchCameraFollow reads argument 0 as a pointer
  // to exactly this vector type; a change of type has to be made in both places.
  if (Manager()) Push(CustomManagerEvents::SendCameraFollow, {&targets});
}

}  // namespace Game
