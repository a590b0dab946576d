#pragma once
// Shots resolved at the moment they are fired, for a fast-forward: the straight path a pooled
// projectile would fly is cast against the level's blocks at once, and the block it would
// touch first takes the hit and its splash, as from the projectile. Nothing flies.

#include <array>
#include <cstddef>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "game/mines/mine_ray_index.h"
#include "platform/ref.h"
#include "platform/world_service.h"

namespace engine {
class Rigidbody;
class World;
}
namespace Game::Scripts::Actors::Ball {
class BallActor;
}

namespace Game {

class InstantShots : public engine::WorldService {
 public:
  explicit InstantShots(engine::World& world) : _world(world) {}
  void RunStage(engine::FrameStage) override {}

  /// A muzzle on a turning body: it turns about `axis` through `pivot`.
  struct Turning {
    glm::vec3 pivot;
    glm::vec3 axis;
    float degreesPerSecond;
  };

  /// Resolves a shot of turret `laserId` carrying `damage` that leaves `origin` facing
  /// `rotation` (it flies along the rotation's forward axis) from a muzzle that may be
  /// `turning`. Skipped, as in play, when the pool has no projectile to take its flight from.
  void Fire(glm::vec3 origin, glm::quat rotation, float damage, int laserId, const Turning* turning);

 private:
  bool Ready();
  // The turns of a muzzle at one rate over the time a projectile rides it, and over half of it.
  struct Turn {
    float degreesPerSecond = 0.0f;
    glm::vec3 axis{0.0f};
    glm::quat whole{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat half{1.0f, 0.0f, 0.0f, 0.0f};
  };
  const Turn& TurnOf(float degreesPerSecond, glm::vec3 axis);

  engine::World& _world;
  Scripts::Actors::Mine::MineRayIndex _index;
  // The pool's projectile: its prefab's flight and splash are the shot's.
  engine::Ref<Scripts::Actors::Ball::BallActor> _ball;
  float _speed = 0.0f;
  float _step = 0.0f;  // metres a fixed step
  int _steps = 0;      // fixed steps of a flight
  float _playAreaRadius = 0.0f;
  std::array<Turn, 8> _turns{};  // a zero rate is never looked up, so the blanks match nothing
  std::size_t _nextTurn = 0;
};

/// Plays the world fast for as long as it lives (see game/common/fast_forward.h): shots are
/// resolved at once, nothing is shown, sounds are held, and the pooled projectiles' bodies
/// rest, since none flies and the physics step would only move them in place.
class FastForwardScope {
 public:
  explicit FastForwardScope(engine::World& world);
  ~FastForwardScope();
  FastForwardScope(const FastForwardScope&) = delete;
  FastForwardScope& operator=(const FastForwardScope&) = delete;

 private:
  engine::World& _world;
  std::vector<engine::Ref<engine::Rigidbody>> _rested;
};

}  // namespace Game
