#include "game/lasers/instant_shots.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "game/common/fast_forward.h"
#include "game/common/pool_manager.h"
#include "game/economy/data_manager.h"
#include "game/lasers/ball_actor.h"
#include "game/mines/mine_actor.h"
#include "game/mines/mine_data_manager.h"
#include "platform/float_bits.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/transform.h"
#include "platform/world.h"
#include "shell/sound_manager.h"

namespace Game {

using Scripts::Actors::Ball::BallActor;
using Vellmark::Managers::SoundManager;

FastForwardScope::FastForwardScope(engine::World& world) : _world(world) {
  _world.Service<FastForward>().instant = true;
  if (SoundManager* sounds = SoundManager::Instance()) sounds->SetHeld(true);
  if (PoolManager* pool = PoolManager::Instance()) {
    for (IPoolItem* item : pool->Items(PoolItemTypes::Ball)) {
      auto* ball = dynamic_cast<BallActor*>(item);
      auto* body = ball && ball->IsAvailable() ? ball->GetComponent<engine::Rigidbody>() : nullptr;
      if (!body || !body->enabled()) continue;
      body->SetEnabled(false);
      _rested.emplace_back(body);
    }
  }
}

FastForwardScope::~FastForwardScope() {
  for (const engine::Ref<engine::Rigidbody>& body : _rested) {
    if (body) body->SetEnabled(true);
  }
  if (SoundManager* sounds = SoundManager::Instance()) sounds->SetHeld(false);
  _world.Service<FastForward>().instant = false;
  for (Scripts::Actors::Mine::MineActor* mine : _world.FindObjectsOfType<Scripts::Actors::Mine::MineActor>(true)) {
    mine->FastPlayEnded();
  }
  // The money shown stood still meanwhile.
  if (auto* data = Managers::DataManager::Instance()) data->PublishMoney();
}

bool InstantShots::Ready() {
  auto* mines = Managers::MineDataManager::Instance();
  if (!mines) return false;
  BallActor* ball = _ball.Get();
  if (!ball) {
    PoolManager* pool = PoolManager::Instance();
    ball = pool ? pool->GetPoolItem<BallActor>(PoolItemTypes::Ball) : nullptr;
    if (!ball) return false;
    _ball = ball;
    // As the physics step moves it: the launch impulse, then one move a fixed step until
    // the flight time is used up (counted as the projectile counts it).
    const auto* body = ball->GetComponent<engine::Rigidbody>();
    const float mass = body && body->mass > 0.0f ? body->mass : 1.0f;
    _speed = BallActor::kShootImpulse / mass;
    const float fixed = _world.time().fixedDeltaTime;
    _step = _speed * fixed;
    float flown = 0.0f;
    _steps = 0;
    while (_steps < 1 << 20 && (flown += fixed) < ball->maxFlightSeconds) ++_steps;
    _playAreaRadius = ball->playAreaRadius;
    _index = {};
  }
  if (!_index.BuiltFrom(mines->MineActors)) {
    float radius = 0.0f;
    if (const auto* sphere = ball->GetComponent<engine::SphereCollider>()) {
      const glm::vec3 scale = glm::abs(sphere->transform().LossyScale());
      radius = std::abs(sphere->radius) * std::max({scale.x, scale.y, scale.z});
    }
    _index.Build(mines->MineActors, radius);
  }
  return true;
}

const InstantShots::Turn& InstantShots::TurnOf(float degreesPerSecond, glm::vec3 axis) {
  // A turret turns at one rate for long stretches: the turns are remembered, not worked
  // out anew (two sines and cosines) for every shot.
  // Bit for bit, so a negative zero is not taken for a positive one.
  const auto same = [](float a, float b) { return engine::FloatBits(a) == engine::FloatBits(b); };
  for (const Turn& turn : _turns) {
    if (same(turn.degreesPerSecond, degreesPerSecond) && same(turn.axis.x, axis.x) && same(turn.axis.y, axis.y) &&
        same(turn.axis.z, axis.z)) {
      return turn;
    }
  }
  Turn& turn = _turns[_nextTurn];
  _nextTurn = (_nextTurn + 1) % _turns.size();
  const float angle = glm::radians(degreesPerSecond * BallActor::kMuzzleSeconds);
  turn = {degreesPerSecond, axis, glm::angleAxis(angle, axis), glm::angleAxis(0.5f * angle, axis)};
  return turn;
}

void InstantShots::Fire(glm::vec3 origin, glm::quat rotation, float damage, int laserId, const Turning* turning) {
  if (!Ready()) return;
  const glm::vec3 direction = glm::normalize(rotation * glm::vec3(0.0f, 0.0f, 1.0f));
  float length = _step * static_cast<float>(_steps);
  // A projectile rides on the muzzle for its first moments, so a turning muzzle carries it
  // round before it flies straight on: the turn of that time applied to where it started,
  // and half of it to the way it went meanwhile.
  glm::vec3 start = origin;
  if (turning && turning->degreesPerSecond != 0.0f) {
    const float carried = BallActor::kMuzzleSeconds;
    const Turn& turn = TurnOf(turning->degreesPerSecond, turning->axis);
    const glm::vec3 flown = direction * (_speed * carried);
    start = turning->pivot + turn.whole * (origin - turning->pivot) + turn.half * flown;
    length -= _speed * carried;
  }
  // A projectile is sent back to the pool before a move that would start outside the play
  // area, so it makes the moves that start inside.
  const float b = glm::dot(start, direction);
  const float c = glm::dot(start, start) - _playAreaRadius * _playAreaRadius;
  if (c > 0.0f || !(length > 0.0f)) return;
  if (_step > 0.0f) {
    const float leaves = -b + std::sqrt(std::max(0.0f, b * b - c));
    length = std::min(length, _step * (std::floor(leaves / _step) + 1.0f));
  }
  Scripts::Actors::Mine::MineActor* mine = _index.FirstTouched(start, direction, length);
  if (mine) _ball->Strike(*mine, damage, laserId);
}

}  // namespace Game
