#pragma once
// A turret's firing: a steady cadence while its level runs and the upgrade menu is closed,
// one pooled projectile per shot with damage from the power upgrade and the joystick combo,
// and the beam's colour per upgrade stage.

#include <cstdint>
#include <vector>

#include "framework/actor.h"
#include "game/lasers/laser_manager.h"
#include "platform/color.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/render/material.h"
#include "platform/routine.h"

namespace engine {
class LineRenderer;
}
namespace Game::Managers {
class DataManager;
}

namespace Game {

class DamageCombo;
class FastForward;
class InstantShots;
class LaserComponentsHelper;
class PoolManager;

/// A shot's damage before it is narrowed to float: the power upgrade's share of the attack
/// power plus one attack power per combo.
inline double ShotDamage(double attackPower, double powerFactor, double comboCount) {
  // In double: attackPower × comboCount is an int product that would overflow.
  return powerFactor * attackPower + attackPower * comboCount;
}

/// The firing part of one turret, next to its LaserComponentsHelper.
class LaserAttackActor : public Vellmark::ManagerFramework::Actor<LaserManager> {
 public:
  // Properties
  /// Beam colour of each upgrade stage, indexed by the unit's colour index.
  std::vector<engine::Color> normalLaserColors;
  // Components
  engine::Ref<LaserComponentsHelper> laserComponentsHelper;
  engine::Ref<engine::LineRenderer> laserLineRenderer;
  /// The muzzle: projectiles start here and fly along its forward axis.
  engine::Ref<engine::GameObject> laserStartTransform;

  /// Most shots one turret fires in a frame, however long the frame was.
  static constexpr int kMaxShotsPerFrame = 8;

  /// Seconds accumulated since the last shot.
  float currentPerAttackDuration = 0.0f;

  template <class V>
  void EditorFields(V& v) {
    v("normalLaserColors", normalLaserColors);
    v("laserComponentsHelper", laserComponentsHelper);
    v("laserLineRenderer", laserLineRenderer);
    v("laserStartTransform", laserStartTransform);
  }

  /// Paints the beam with stage `index`'s colour.
  void LaunchUpgrade(int index);
  /// The stage last applied.
  int LaserColorIndex() const { return _laserColorIndex; }
  /// The combo detector announced last, or null.
  DamageCombo* ComboController() const;
  /// The damage a shot would carry now.
  float CalculateDamage() const;
  /// The beam's own material; null when the turret has no beam.
  engine::Material* LineRendererMaterial() const { return lineRendererMaterial; }
  /// The cadence now: seconds between shots.
  float SecondsPerShot() const;
  /// Shots launched since the scene started.
  std::int64_t ShotsFired() const { return _shotsFired; }
  /// The last joystick magnitude heard.
  float JoystickMagnitude() const { return _joystickMagnitude; }

 protected:
  void MB_Awake() override;
  void MB_Start() override;
  void MB_LateUpdate() override;
  void MB_Listen(bool status) override;

 private:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void UpgradeMenuState(const Arguments& arguments);
  void GetComboController(const Arguments& arguments);
  void BtnClick_Play(const Arguments& arguments);
  void GetJoystickValue(const Arguments& arguments);
  /// Fires one shot that fell due `secondsAgo` seconds before the end of this frame.
  void Fire(float secondsAgo);
  void SetLaserPositions();
  engine::Routine CollapseBeam();

  int _laserColorIndex = 0;
  Managers::DataManager* dataManager = nullptr;
  engine::Ref<DamageCombo> joystickComboController;
  engine::Material* lineRendererMaterial = nullptr;
  PoolManager* _poolManager = nullptr;
  FastForward* _fastForward = nullptr;
  InstantShots* _instantShots = nullptr;
  float _joystickMagnitude = 0.0f;
  std::int64_t _shotsFired = 0;
};

}  // namespace Game
