#pragma once
// A locked turret's world-space price display; tapping the turret buys it.

#include "framework/actor.h"
#include "game/lasers/laser_manager.h"
#include "platform/game_object.h"
#include "platform/physics/raycast.h"
#include "platform/ref.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"

namespace Game::Managers {
class DataManager;
}

namespace Game::Scripts::Actors::Laser {

/// Sits on the unit's own object. The tap target is a collider on one of `layerMask`'s
/// layers whose object is a direct child of that object.
class UnlockLaserCanvasActor : public Vellmark::ManagerFramework::Actor<LaserManager> {
 public:
  static constexpr float kTapDistance = 100.0f;

  // Components
  engine::Ref<engine::Canvas> canvas;
  /// Opens at scale one, closes at scale zero.
  engine::Ref<engine::GameObject> holder;
  engine::LayerMask layerMask{0};
  engine::Ref<engine::Label> costText;

  template <class V>
  void EditorFields(V& v) {
    v("canvas", canvas);
    v("holder", holder);
    v("layerMask", layerMask);
    v("costText", costText);
  }

  /// Writes the unit's unlock price into `costText`.
  void InitUnlockData();
  /// Grows the holder open in 0.3 s.
  void OpenHolder();
  /// Closes the holder at once.
  void CloseHolder();
  /// Buys the unit when the money suffices, else shows "Not Enough Money". Refused, with no
  /// money taken, once the unit is unlocked.
  void Unlock();

 protected:
  void MB_Awake() override;
  void MB_Start() override;
  void MB_Update() override;

 private:
  int UnlockCost() const;

  engine::Ref<LaserComponentsHelper> _laserComponentsHelper;
  Managers::DataManager* _dataManager = nullptr;
};

}  // namespace Game::Scripts::Actors::Laser
