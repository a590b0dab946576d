#pragma once
// The turning part of a turret: spins it steadily about its vertical axis while a level runs.

#include <glm/vec3.hpp>

#include "framework/actor.h"
#include "game/lasers/laser_manager.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace Game::Managers {
class DataManager;
}

namespace Game {

class LaserMovementActor : public Vellmark::ManagerFramework::Actor<LaserManager> {
 public:
  // Components
  engine::Ref<LaserComponentsHelper> laserComponentsHelper;
  /// The turret body: scaled to zero while the turret is locked.
  engine::Ref<engine::GameObject> modelPivot;
  /// A point of the turret offered to the scene.
  engine::Ref<engine::GameObject> cameraFollowTransform;

  template <class V>
  void EditorFields(V& v) {
    v("laserComponentsHelper", laserComponentsHelper);
    v("modelPivot", modelPivot);
    v("cameraFollowTransform", cameraFollowTransform);
  }

  /// How fast the turret turns now about its own vertical axis; 0 while it stands still.
  float DegreesPerSecond() const;
  /// The last joystick magnitude heard; no turning rule reads it.
  float JoystickMagnitude() const { return _joystickMagnitude; }

 protected:
  void MB_Start() override;
  void MB_Update() override;
  void MB_Listen(bool status) override;

 private:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  static constexpr float _rotateDegreesPerSecond = 10.0f;
  void GetJoystickValue(const Arguments& arguments);

  Managers::DataManager* _dataManager = nullptr;
  float _joystickMagnitude = 0.0f;
  glm::vec3 _joystickDirection{0.0f};
};

}  // namespace Game
