#pragma once
// One turret's unit: identity, tuning copy, level flags and unlock state. It applies the
// upgrades the menu sends, plays the upgrade visual, takes the money its own shots earn
// and unlocks itself with a short animation.

#include <memory>
#include <vector>

#include "framework/actor.h"
#include "game/lasers/laser_manager.h"
#include "game/lasers/laser_property.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/render/renderer.h"
#include "platform/transform.h"

namespace Game::Managers {
class DataManager;
}

namespace Game::Scripts::Actors::Laser {
class UnlockLaserCanvasActor;
}

namespace Game {

class LaserActor;
class LaserMovementActor;
class LaserAttackActor;
class LookAtCameraActor;
class FastForward;
class PoolManager;

class LaserComponentsHelper : public Vellmark::ManagerFramework::Actor<LaserManager> {
 public:
  // OriginalData
  std::shared_ptr<LaserDataSO> laserDataSO;
  // Laser Components
  engine::Ref<::Game::LaserActor> LaserActor;
  engine::Ref<::Game::LaserMovementActor> LaserMovementActor;
  engine::Ref<::Game::LaserAttackActor> LaserAttackActor;
  engine::Ref<Scripts::Actors::Laser::UnlockLaserCanvasActor> unlockLaserCanvasActor;
  /// A component implementing IParticleEvent; played on every upgrade visual and on unlocking.
  engine::Ref<engine::Component> levelUpParticle;
  /// Grows by 0.05 on every upgrade visual.
  engine::Ref<engine::GameObject> laserModel;
  /// Its material 1 takes the colour of the upgrade stage.
  engine::Ref<engine::Renderer> laserMeshRenderer;
  /// Places the floating money texts.
  engine::Ref<LookAtCameraActor> lookAtCameraActor;
  /// Body colour of each upgrade stage; the stages repeat. Not empty.
  std::vector<engine::Color> upgradeColors;
  /// 0-based identity; also the position in every per-turret list.
  int LaserID = 0;

  template <class V>
  void EditorFields(V& v) {
    v("laserDataSO", laserDataSO);
    v("LaserActor", LaserActor);
    v("LaserMovementActor", LaserMovementActor);
    v("LaserAttackActor", LaserAttackActor);
    v("unlockLaserCanvasActor", unlockLaserCanvasActor);
    v("levelUpParticle", levelUpParticle);
    v("laserModel", laserModel);
    v("laserMeshRenderer", laserMeshRenderer);
    v("lookAtCameraActor", lookAtCameraActor);
    v("upgradeColors", upgradeColors);
    v("LaserID", LaserID);
  }

  /// This unit's own copy of the asset's tuning.
  const ::Game::LaserProperty& LaserProperty() const { return _laserProperty; }
  bool IsOpenUpgradeMenu() const { return _isOpenUpgradeMenu; }
  bool IsLevelStarted() const { return _isLevelStarted; }
  bool IsLevelFinished() const { return _isLevelFinished; }

  /// Turret 0 always; others as the economy records say, read at every call.
  bool IsUnlocked() const;
  /// Stores the unlock at once and grows the body in 0.2 s; the caller has taken the price.
  /// Does nothing when already unlocked.
  void UnlockLaser();
  /// The upgrade visual: beam and body colour of the current stage, saved; the next stage;
  /// the model grows a little; the particles play.
  void LaunchLaserParticles();
  /// The colour stage the next upgrade visual applies.
  int ColorIndex() const { return _colorIndex; }

 protected:
  void MB_Awake() override;
  void MB_Start() override;
  void MB_Listen(bool status) override;

 private:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void BtnClick_Play(const Arguments&);
  void UpgradeLasers(const Arguments& arguments);
  void UpgradeMenuState(const Arguments& arguments);
  void EarnMoneyFromMine(const Arguments& arguments);
  void StartCallback();
  void ShowEarnedMoney(float amount);
  /// `index` wrapped into `upgradeColors`.
  int WrapColor(int index) const;

  PoolManager* _poolManager = nullptr;
  FastForward* _fastForward = nullptr;
  // Where the last money text started, and when: the next one close behind starts beside it.
  std::size_t _moneyTextLane = 0;
  double _lastMoneyTextTime = -1e9;
  Managers::DataManager* _dataManager = nullptr;
  int _colorIndex = 0;
  ::Game::LaserProperty _laserProperty;
  bool _isOpenUpgradeMenu = false;
  bool _isLevelStarted = false;
  bool _isLevelFinished = false;
};

}  // namespace Game
