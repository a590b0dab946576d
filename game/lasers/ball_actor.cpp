#include "game/lasers/ball_actor.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/economy/data_manager.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "game/mines/mine_actor.h"
#include "game/mines/mine_actor_finder.h"
#include "game/mines/mine_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/transform.h"
#include "platform/world.h"
#include "shell/level_manager.h"

namespace Game::Scripts::Actors::Ball {

void BallActor::MB_Awake() {
  _defaultParent = transform().Parent();
  if (_defaultParent) _defaultParentObject = _defaultParent->gameObject();
  _rigidbody = GetComponent<engine::Rigidbody>();
  _collider = GetComponent<engine::Collider>();
  if (ignoreOtherShots) {
    const int layer = gameObject().Layer();
    world().Service<engine::PhysicsWorld>().IgnoreLayerCollision(layer, layer);
  }
  ResetBall();
}

void BallActor::InitBall() {
  SetIsAvailable(false);
  Wake(engine::FrameHook::FixedUpdate);
  if (engine::GameObject* m = model.Get()) m->SetActive(true);
  if (engine::Collider* c = _collider.Get()) c->SetEnabled(true);
  _flightSeconds = 0.0f;
}

void BallActor::ResetBall() {
  // Out of the physics step until the next shot's push wakes it.
  if (engine::Rigidbody* body = _rigidbody.Get()) body->PutToRest();
  SetIsAvailable(true);
  // In the pool it has nothing to count; the hundreds resting there cost no step.
  Sleep(engine::FrameHook::FixedUpdate);
  if (engine::GameObject* m = model.Get()) m->SetActive(false);
  if (engine::Collider* c = _collider.Get()) c->SetEnabled(false);
}

void BallActor::SetCustomPosition(engine::Transform& target) {
  transform().SetParent(&target, false);
  transform().SetLocalPosition(glm::vec3(0.0f));
  transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // A countdown rather than a routine: a shot allocates nothing.
  _reparentIn = kMuzzleSeconds;
  Wake(engine::FrameHook::Update);
}

void BallActor::Shoot(float damage, int id) {
  _laserId = id;
  _damage = damage;
  if (engine::Rigidbody* body = _rigidbody.Get()) {
    body->AddRelativeForce(glm::vec3(0.0f, 0.0f, kShootImpulse), engine::ForceMode::Impulse);
  }
}

void BallActor::SetPosition(glm::vec3 position) { transform().SetPosition(position); }

void BallActor::MB_Update() {
  if (_reparentIn >= 0.0f) {
    _reparentIn -= world().time().deltaTime;
    if (_reparentIn > 0.0f) return;
    _reparentIn = -1.0f;
    // Also after an early hit: the projectile must not stay on the turning muzzle.
    transform().SetParent(_defaultParentObject ? _defaultParent : nullptr, true);
  }
  // Only the countdown runs here; the next shot wakes it.
  Sleep(engine::FrameHook::Update);
}

void BallActor::MB_FixedUpdate() {
  if (IsAvailable()) return;
  _flightSeconds += world().time().fixedDeltaTime;
  glm::vec3 p = transform().Position();
  if (_flightSeconds >= maxFlightSeconds || glm::dot(p, p) > playAreaRadius * playAreaRadius) ResetBall();
}

void BallActor::OnTriggerEnter(engine::Collider& other) {
  // A second contact of the same step, after the first sent it back to the pool, hits nothing.
  if (IsAvailable()) return;
  auto* finder = other.gameObject().GetComponent<Mine::MineActorFinder>();
  if (!finder) return;
  Mine::MineActor* mine = finder->GetMineActor();
  if (!mine) return;
  Strike(*mine, _damage, _laserId);
  ResetBall();
}

void BallActor::Strike(Mine::MineActor& mine, float damage, int id) {
  const engine::Transform* turret = Turret(id);
  mine.TakeDamage(damage, id, turret);
  Splash(mine, damage, id, turret);
}

const engine::Transform* BallActor::Turret(int id) {
  const LaserManager* lasers = LaserManager::Instance();
  if (!lasers || id < 0 || static_cast<std::size_t>(id) >= lasers->lasers.size()) return nullptr;
  const LaserComponentsHelper* laser = lasers->lasers[static_cast<std::size_t>(id)].Get();
  return laser ? &laser->transform() : nullptr;
}

void BallActor::Splash(Mine::MineActor& hit, float damage, int id, const engine::Transform* turret) {
  if (!(splashShare > 0.0f) || !(splashRadius > 0.0f)) return;
  const auto* data = Managers::DataManager::Instance();
  Mine::MineController* group = hit.Controller();
  if (!data || !group) return;
  const float factor = data->GetRadiusFactor(id);
  const float share = splashShare * (factor - 1.0f);
  if (!(share > 0.0f)) return;
  // The hit block's position (it may have just broken, and its model hidden), where the
  // group reads its blocks from.
  group->MinesWithin(hit.FieldPosition(), splashRadius * factor, &hit, _splashTargets);
  if (_splashTargets.empty()) return;
  const float each = damage * share / static_cast<float>(_splashTargets.size());
  for (Mine::MineActor* mine : _splashTargets) mine->TakeSplashDamage(each, id, turret);
}

}  // namespace Game::Scripts::Actors::Ball
