#pragma once
// The turret scene with the presentation pieces on it: a screen-space canvas holding the
// joystick (base 200 × 200 reference units at the centre), the combo detector, the camera
// controller with one virtual camera per turret, and the swipe control.

#include <vector>

#include "game/presentation/camera_controller.h"
#include "game/presentation/joystick.h"
#include "game/presentation/joystick_combo_controller.h"
#include "game/presentation/swipe_controller.h"
#include "platform/render/virtual_camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/game/lasers/turret_scene.h"

namespace qbtest {

class PresentationScene : public TurretScene {
 protected:
  void OpenPresentation(bool withCanvas = true) {
    Open();
    engine::World& w = *world;
    w.SetScreenSize({540, 960});  // scale factor 1
    w.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
    engine::GameObject& canvasObject = w.CreateObject("Canvas");
    if (withCanvas) canvasObject.AddComponent<engine::Canvas>();
    engine::GameObject& stickObject = w.CreateObject("Joystick", &canvasObject.transform());
    stickObject.AddComponent<engine::RectTransform>().sizeDelta = {200.0f, 200.0f};
    engine::GameObject& base = w.CreateObject("Background", &stickObject.transform());
    auto& baseRect = base.AddComponent<engine::RectTransform>();
    baseRect.sizeDelta = {200.0f, 200.0f};
    base.AddComponent<engine::Image>();
    engine::GameObject& knob = w.CreateObject("Handle", &base.transform());
    auto& knobRect = knob.AddComponent<engine::RectTransform>();
    stick = &stickObject.AddComponent<Game::FixedJoystick>();
    stick->background = baseRect;
    stick->handle = knobRect;

    combos = &w.CreateObject("Combo").AddComponent<Game::JoystickComboController>();
    combos->nodes = FourPointRing(kRingRadius);
    combos->joystick = stick;

    cameras = &w.CreateObject("Cameras").AddComponent<Game::CameraController>();
    cameras->minZoomCameraSystemProperty = {{0, 10, -10}, {30, 0, 0}, 40.0f, {1, 1, 1}};
    cameras->maxZoomCameraSystemProperty = {{0, 30, -30}, {60, 0, 0}, 80.0f, {1, 1, 1}};
    for (int i = 0; i < turretCount; ++i) {
      auto& vcam = w.CreateObject(fmt::format("vcam {}", i)).AddComponent<engine::VirtualCamera>();
      cameras->virtualCameras.push_back(vcam);
    }
    swipe = &w.CreateObject("Swipe").AddComponent<Game::SwipeController>();
    swipe->joystick = stick;
    Frames(1);
  }

  /// The fixture's ring, not the shipped one (the app tests play that): a stick at rest
  /// reaches none of its points and one at full travel reaches the point opposite.
  static constexpr float kRingRadius = 1.6f;
  /// Up, right, down and left at `radius`, indexed 0 to 3 in that order.
  static std::vector<Game::JoystickComboNode> FourPointRing(float radius) {
    return {{{0.0f, radius}, 0, false}, {{radius, 0.0f}, 1, false}, {{0.0f, -radius}, 2, false}, {{-radius, 0.0f}, 3, false}};
  }

  engine::VirtualCamera& Vcam(int i) { return *cameras->virtualCameras.at(static_cast<std::size_t>(i)); }
  /// The screen point at `offset` base radii from the joystick's centre.
  glm::vec2 StickPoint(glm::vec2 offset) { return glm::vec2(270.0f, 480.0f) + offset * 100.0f; }

  Game::Joystick* stick = nullptr;
  Game::JoystickComboController* combos = nullptr;
  Game::CameraController* cameras = nullptr;
  Game::SwipeController* swipe = nullptr;
};

}  // namespace qbtest
