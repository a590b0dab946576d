/*
 * Turns frame time into shots for one turret. Each late update adds the frame's time to an
 * accumulator, takes one interval from it per shot due, and passes Fire the shot's age so that its
 * pose can be turned back to that moment. Fire then either hands the shot to InstantShots during a
 * fast-forward or launches a pooled projectile, with the same damage calculation in both cases.
 * Manager events supply the combo detector and joystick magnitude, and collapse the beam when the
 * upgrade menu changes state.
 */
#include "game/lasers/laser_attack_actor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>

#include "game/common/custom_manager_events.h"
#include "game/common/fast_forward.h"
#include "game/common/pool_manager.h"
#include "game/economy/data_manager.h"
#include "game/lasers/ball_actor.h"
#include "game/lasers/damage_combo.h"
#include "game/lasers/instant_shots.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_movement_actor.h"
#include "platform/render/line_renderer.h"
#include "platform/transform.h"
#include "platform/world.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"
#include "shell/sound_manager.h"

namespace Game {

using Game::GlobalVariables::CustomManagerEvents;
using Scripts::Actors::Ball::BallActor;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::GameManager;
using Vellmark::Managers::LevelManager;

void LaserAttackActor::MB_Awake() {
  dataManager = Managers::DataManager::Instance();
  // The renderer's own copy: colour changes of one turret never reach another.
  if (engine::LineRenderer* line = laserLineRenderer.Get()) lineRendererMaterial = &line->material(0);
}

void LaserAttackActor::MB_Start() {
  _poolManager = PoolManager::Instance();
  _fastForward = &world().Service<FastForward>();
}

void LaserAttackActor::MB_Listen(bool status) {
  if (GameManager* game = GameManager::Instance()) {
    game->Listen(status, CustomManagerEvents::UpgradeMenuState, Sub<&LaserAttackActor::UpgradeMenuState>(this));
    game->Listen(status, "BtnClick_Play", Sub<&LaserAttackActor::BtnClick_Play>(this));
  }
  if (LevelManager* levels = LevelManager::Instance()) {
    levels->Listen(status, CustomManagerEvents::SendComboController, Sub<&LaserAttackActor::GetComboController>(this));
    levels->Listen(status, CustomManagerEvents::SendJoystickValue, Sub<&LaserAttackActor::GetJoystickValue>(this));
  }
}

void LaserAttackActor::LaunchUpgrade(int index) {
  _laserColorIndex = index;
  // The negative test comes before the cast, which would turn -1 into a huge index. An index out
  // of range leaves the beam's colour as it was.
  if (index < 0 || static_cast<std::size_t>(index) >= normalLaserColors.size()) {
    world().console().Error(fmt::format("LaserAttackActor \"{}\": normalLaserColors has no entry {}",
                                        gameObject().Name(), index));
    return;
  }
  if (lineRendererMaterial) lineRendererMaterial->color = normalLaserColors[static_cast<std::size_t>(index)];
}

void LaserAttackActor::MB_LateUpdate() {
  LaserComponentsHelper* unit = laserComponentsHelper.Get();
  // Returning before time is added means a locked, stopped or menu-covered turret saves up no
  // shots; it resumes with the remainder it had.
  if (!unit || !unit->IsUnlocked() || unit->IsLevelFinished() || !unit->IsLevelStarted() || unit->IsOpenUpgradeMenu()) {
    return;
  }
  const float deltaTime = world().time().deltaTime;
  currentPerAttackDuration += deltaTime;
  const float interval = SecondsPerShot();
  // Written as a negation so that NaN also lands here. The comparison below is then false and
  // nothing fires, whereas a zero or negative interval fires once.
  if (!(interval > 0.0f)) {
    // A broken interval would fire without end: one shot a frame.
    if (currentPerAttackDuration >= interval) {
      currentPerAttackDuration = 0.0f;
      Fire(0.0f);
    }
    return;
  }
  // The remainder carries over and every shot that fell due this frame leaves, so the rate of
  // fire (and the income) does not depend on the frame rate; a long hitch fires a bounded burst.
  int shots = 0;
  // With an interval of 0.25, 0.1 carried over and a frame of 0.5, the total is 0.6: one shot
  // leaves 0.35 seconds old, the next 0.1 seconds old, and 0.1 carries on. The age is clamped to
  // the frame because a shortened interval can make a shot overdue by more than that.
  while (currentPerAttackDuration >= interval && shots < kMaxShotsPerFrame) {
    currentPerAttackDuration -= interval;
    ++shots;
    // How long ago this shot fell due, within this frame.
    Fire(std::clamp(currentPerAttackDuration, 0.0f, deltaTime));
  }
  // Reached with time left only when the cap stopped the loop. Whole missed intervals are dropped
  // but the phase is kept: at 0.1 per shot, 1.25 fires eight, leaves 0.45 and ends at 0.05.
  if (currentPerAttackDuration >= interval) currentPerAttackDuration = std::fmod(currentPerAttackDuration, interval);
}

float LaserAttackActor::SecondsPerShot() const {
  const LaserComponentsHelper* unit = laserComponentsHelper.Get();
  if (!unit) return 0.0f;
  float factor = dataManager ? dataManager->GetTurnSpeedFactor(unit->LaserID) : 1.0f;
  // The factor divides, so a duration of 1 second at factor 2 gives a shot every 0.5 seconds.
  return unit->LaserProperty().perAttackDuration / factor;
}

void LaserAttackActor::Fire(float secondsAgo) {
  LaserComponentsHelper* unit = laserComponentsHelper.Get();
  engine::GameObject* muzzle = laserStartTransform.Get();
  if (!_poolManager || !unit || !muzzle) return;
  glm::vec3 position = muzzle->transform().Position();
  glm::quat rotation = muzzle->transform().Rotation();
  // The turning body the muzzle sits on, while it turns.
  InstantShots::Turning turn{};
  bool turns = false;
  // The muzzle swings with the movement part only when it sits beneath it in the hierarchy;
  // otherwise the turn stays zero and the shot uses the current pose.
  if (LaserMovementActor* turning = unit->LaserMovementActor.Get();
      turning && muzzle->transform().IsChildOf(turning->transform())) {
    const engine::Transform& pivot = turning->transform();
    turn = {pivot.Position(), pivot.Rotation() * glm::vec3(0.0f, 1.0f, 0.0f), turning->DegreesPerSecond()};
    turns = turn.degreesPerSecond != 0.0f;
  }
  // A shot that fell due earlier in the frame leaves the way the turret faced then.
  const bool turnedBack = turns && secondsAgo > 0.0f;
  if (turnedBack) {
    // At 90 degrees per second, a shot 0.1 seconds old is turned back by 9 degrees. The position
    // turns about the pivot as well, since an off-centre muzzle travels along an arc.
    const glm::quat back = glm::angleAxis(glm::radians(-turn.degreesPerSecond * secondsAgo), turn.axis);
    position = turn.pivot + back * (position - turn.pivot);
    rotation = back * rotation;
  }
  if (FastForward::Instant(_fastForward)) {
    if (!_instantShots) _instantShots = &world().Service<InstantShots>();
    _instantShots->Fire(position, rotation, CalculateDamage(), unit->LaserID, turns ? &turn : nullptr);
    ++_shotsFired;
    return;
  }
  // The pool reports a missing entry itself; the shot is skipped.
  BallActor* ball = _poolManager->GetPoolItem<BallActor>(PoolItemTypes::Ball);
  if (!ball) return;
  ball->SetCustomPosition(muzzle->transform());
  // Written after SetCustomPosition so that call cannot replace the earlier pose, and before Shoot
  // launches the projectile.
  if (turnedBack) ball->transform().SetPositionAndRotation(position, rotation);
  ball->InitBall();
  ball->Shoot(CalculateDamage(), unit->LaserID);
  ++_shotsFired;
  Vellmark::Managers::PlaySound(engine::Sound::Shot);
}

// An attack power of 10 with factor 1.5 and two combos gives 15 + 20 = 35.
float LaserAttackActor::CalculateDamage() const {
  LaserComponentsHelper* unit = laserComponentsHelper.Get();
  if (!unit) return 0.0f;
  double attackPower = unit->LaserProperty().attackPower;
  double powerFactor = dataManager ? dataManager->GetPowerFactor(unit->LaserID) : 1.0;
  // No detector announced yet counts as no combo.
  DamageCombo* combo = joystickComboController.Get();
  double comboCount = combo ? combo->ComboCount() : 0;
  double damage = ShotDamage(attackPower, powerFactor, comboCount);
  // NaN fails both limit checks below, so it is caught first. The limits come before the cast
  // because converting a double beyond float's range is undefined.
  if (std::isnan(damage)) return 0.0f;
  constexpr double kMax = std::numeric_limits<float>::max();
  if (damage > kMax) return static_cast<float>(kMax);
  if (damage < -kMax) return static_cast<float>(-kMax);
  return static_cast<float>(damage);
}

// The payload is not read, so any change of the menu's state starts the collapse.
void LaserAttackActor::UpgradeMenuState(const Arguments&) { StartRoutine(CollapseBeam()); }

engine::Routine LaserAttackActor::CollapseBeam() {
  co_await engine::WaitForSeconds{0.1f};
  SetLaserPositions();
}

void LaserAttackActor::SetLaserPositions() {
  if (engine::LineRenderer* line = laserLineRenderer.Get()) {
    // Both ends at the same point give the beam no length.
    line->SetPosition(0, glm::vec3(0.0f));
    line->SetPosition(1, glm::vec3(0.0f));
  }
}

DamageCombo* LaserAttackActor::ComboController() const { return joystickComboController.Get(); }

void LaserAttackActor::GetComboController(const Arguments& arguments) {
  joystickComboController = arguments.Get<DamageCombo*>(0);
}

void LaserAttackActor::BtnClick_Play(const Arguments&) {
  // Asks only; the cadence reads the unlock state itself.
  if (LaserComponentsHelper* unit = laserComponentsHelper.Get()) (void)unit->IsUnlocked();
}

void LaserAttackActor::GetJoystickValue(const Arguments& arguments) {
  // A payload without a second value keeps the last magnitude.
  if (arguments.Length() >= 2) _joystickMagnitude = arguments.Get<float>(1);
}

}  // namespace Game
