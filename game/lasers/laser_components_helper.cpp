#include "game/lasers/laser_components_helper.h"

#include <iterator>

#include <fmt/format.h>

#include "game/common/custom_manager_events.h"
#include "game/common/fast_forward.h"
#include "game/common/i_particle_event.h"
#include "game/common/int_extensions.h"
#include "game/common/pool_manager.h"
#include "game/economy/codes.h"
#include "game/economy/data_manager.h"
#include "game/economy/upgrade_types.h"
#include "game/lasers/earn_money_text_indicator_actor.h"
#include "game/lasers/laser_attack_actor.h"
#include "game/lasers/laser_movement_actor.h"
#include "game/lasers/look_at_camera_actor.h"
#include "game/lasers/unlock_laser_canvas_actor.h"
#include "platform/console.h"
#include "platform/random.h"
#include "platform/text/number_format.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"
#include "shell/sound_manager.h"


namespace Game {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Priority;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::GameManager;
using Vellmark::Managers::LevelManager;

void LaserComponentsHelper::MB_Listen(bool status) {
  if (GameManager* game = GameManager::Instance()) {
    game->Listen(status, "BtnClick_Play", Sub<&LaserComponentsHelper::BtnClick_Play>(this));
    // High: the flag is set before the firing part's Medium handler reads it.
    game->Listen(status, CustomManagerEvents::UpgradeMenuState, Sub<&LaserComponentsHelper::UpgradeMenuState>(this),
                 Priority::High);
  }
  if (LevelManager* levels = LevelManager::Instance()) {
    levels->Listen(status, CustomManagerEvents::UpgradeLasers, Sub<&LaserComponentsHelper::UpgradeLasers>(this));
    levels->Listen(status, CustomManagerEvents::EarnMoneyFromMine,
                   Sub<&LaserComponentsHelper::EarnMoneyFromMine>(this).OnlyFor(1, &LaserID));
  }
}

void LaserComponentsHelper::MB_Awake() {
  _dataManager = Managers::DataManager::Instance();
  _poolManager = PoolManager::Instance();
  _fastForward = &world().Service<FastForward>();
  if (laserDataSO) {
    _laserProperty = laserDataSO->laserProperty.Clone();
  } else {
    world().console().Error(fmt::format("{}: laserDataSO is not set; the turret uses the default tuning", ToString()));
  }
}

void LaserComponentsHelper::MB_Start() {
  Manager()->Join(*this);
  // After the economy's records, which it loads 0.01 s after it starts.
  world().tweens().DelayedCall(0.011f, [this] { StartCallback(); }).SetLink(gameObject());
}

void LaserComponentsHelper::StartCallback() {
  _colorIndex = WrapColor(_dataManager->GetVisualStatusIndex(LaserID));
  LaunchLaserParticles();
  if (LaserID == 0) {
    _dataManager->UnlockLaser(0);
  } else if (!IsUnlocked()) {
    if (LaserMovementActor && LaserMovementActor->modelPivot) {
      LaserMovementActor->modelPivot->transform().SetLocalScale(glm::vec3(0.0f));
    }
    if (unlockLaserCanvasActor) unlockLaserCanvasActor->OpenHolder();
  }
}

bool LaserComponentsHelper::IsUnlocked() const {
  return LaserID == 0 || (_dataManager && _dataManager->IsLaserUnlocked(LaserID));
}

int LaserComponentsHelper::WrapColor(int index) const {
  int count = static_cast<int>(upgradeColors.size());
  if (count == 0) return 0;
  int wrapped = index % count;
  return wrapped < 0 ? wrapped + count : wrapped;
}

void LaserComponentsHelper::LaunchLaserParticles() {
  if (LaserAttackActor) LaserAttackActor->LaunchUpgrade(_colorIndex);
  if (laserMeshRenderer && !upgradeColors.empty()) {
    laserMeshRenderer->material(1).color = upgradeColors[static_cast<std::size_t>(_colorIndex)];
  }
  _dataManager->UpdateVisualStatus(LaserID, _colorIndex, transform().LocalScale());
  _colorIndex = WrapColor(_colorIndex + 1);
  if (engine::GameObject* model = laserModel.Get()) {
    engine::Transform& t = model->transform();
    world().tweens().ScaleTo(t, t.LocalScale() + glm::vec3(0.05f), 0.2f).SetEase(engine::Ease::OutBack);
  }
  if (auto* particle = dynamic_cast<IParticleEvent*>(levelUpParticle.Get())) particle->Play();
}

void LaserComponentsHelper::UnlockLaser() {
  if (IsUnlocked()) return;
  // Stored with the payment, so quitting during the animation loses neither, and a second
  // tap during it finds the turret unlocked.
  _dataManager->UnlockLaser(LaserID);
  Vellmark::Managers::PlaySound(engine::Sound::Unlock);
  if (unlockLaserCanvasActor) unlockLaserCanvasActor->CloseHolder();
  if (LaserMovementActor && LaserMovementActor->modelPivot) {
    world()
        .tweens()
        .ScaleTo(LaserMovementActor->modelPivot->transform(), glm::vec3(1.0f), 0.2f)
        .SetEase(engine::Ease::OutBack)
        .OnComplete([this] { Push(CustomManagerEvents::UpgradeMenuStatus, {LaserID}); });
  } else {
    Push(CustomManagerEvents::UpgradeMenuStatus, {LaserID});
  }
  if (auto* particle = dynamic_cast<IParticleEvent*>(levelUpParticle.Get())) particle->Play();
}

void LaserComponentsHelper::BtnClick_Play(const Arguments&) { _isLevelStarted = true; }

void LaserComponentsHelper::UpgradeMenuState(const Arguments& arguments) {
  _isOpenUpgradeMenu = arguments.Get<bool>(0);
}

void LaserComponentsHelper::UpgradeLasers(const Arguments& arguments) {
  if (!IsUnlocked()) return;
  // A purchase is priced for one turret and raises that turret alone; a payload without the
  // turret means the selected one.
  int target = -1;
  if (arguments.Length() >= 2) {
    target = arguments.Get<int>(1);
  } else if (LaserManager* lasers = Manager()) {
    target = lasers->CurrentLaserID();
  }
  if (target != LaserID) return;
  Managers::DataManager& data = *_dataManager;
  switch (arguments.Get<UpgradeTypes>(0)) {
    case UpgradeTypes::Income:
      if (!data.IsIncomeMax(LaserID)) data.IncrementIncomeLevel(LaserID);
      break;
    case UpgradeTypes::Power:
      if (!data.IsPowerMax(LaserID)) {
        LaunchLaserParticles();
        data.IncrementPowerLevel(LaserID);
        if (!data.IsRadiusMax(LaserID)) data.IncrementRadiusLevel(LaserID);
      }
      break;
    case UpgradeTypes::AttackCapacity:
      break;  // the radius button raises the current turret's level itself
    case UpgradeTypes::TurnSpeed:
      if (!data.IsTurnSpeedMax(LaserID)) {
        LaunchLaserParticles();
        data.IncrementTurnSpeedLevel(LaserID);
      }
      break;
    case UpgradeTypes::FireRate:
      // The cadence divides by the turn-speed factor, so fire rate acts through that level.
      if (!data.IsFireRateMax(LaserID)) {
        if (!data.IsTurnSpeedMax(LaserID)) data.IncrementTurnSpeedLevel(LaserID);
        LaunchLaserParticles();
        data.IncrementFireRateLevel(LaserID);
      }
      break;
    default:
      world().console().Log("This type is not implemented.");
      break;
  }
}

void LaserComponentsHelper::EarnMoneyFromMine(const Arguments& arguments) {
  float amount = arguments.Get<float>(0);
  if (arguments.Get<int>(1) != LaserID) return;
  // A pay-out that would read "+0K" is not shown: it tells the player nothing. Nor is any
  // while nothing is seen. Which are shown is the effects' draw, not the game's.
  if (!FastForward::Unseen(_fastForward) && world().effectsRandom().Range(0, 100) >= 71 &&
      IntExtensions::Truncate(amount) != 0) {
    ShowEarnedMoney(amount);
  }
  _dataManager->IncrementMoney(amount);
}

void LaserComponentsHelper::ShowEarnedMoney(float amount) {
  if (!_poolManager || !lookAtCameraActor) return;
  auto* text = _poolManager->GetPoolItem<EarnMoneyTextIndicatorActor>(PoolItemTypes::MineEarnMoneyText);
  if (!text) return;
  text->ResetProperties();
  // In the counter's format, so it adds up with the total; the sprite tag would not fit.
  text->SetText("+" + IntExtensions::CustomWithSuffix(IntExtensions::Truncate(amount)));
  engine::Transform& holder = lookAtCameraActor->Holder();
  // Pay-outs close together would start on top of one another and read as one smear: one
  // that follows a text still rising takes the next place beside it.
  static constexpr float kLanes[] = {0.0f, 1.0f, -1.0f};
  const double now = world().time().time;
  _moneyTextLane = now - _lastMoneyTextTime < text->duration ? (_moneyTextLane + 1) % std::size(kLanes) : 0;
  _lastMoneyTextTime = now;
  text->SetPosition(holder.Position() + holder.Right() * kLanes[_moneyTextLane]);
  text->transform().SetRotation(holder.Rotation());
  text->Play();
}

}  // namespace Game
