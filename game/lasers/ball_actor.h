#pragma once
// The projectile: taken from the pool at a shot, placed on the muzzle, pushed forward once,
// and back in the pool when it touches a mine, leaves the play area or has flown too long.

#include <vector>

#include <glm/vec3.hpp>

#include "framework/actor.h"
#include "game/common/i_pool_item.h"
#include "platform/game_object.h"
#include "platform/physics/trigger_listener.h"
#include "platform/ref.h"

namespace Vellmark::Managers {
class LevelManager;
}
namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace Game::Scripts::Actors::Mine {
class MineActor;
}

namespace Game::Scripts::Actors::Ball {

/// One pooled projectile; its object carries a Rigidbody and a trigger Collider.
class BallActor : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager>,
                  public IPoolItem,
                  public engine::TriggerListener {
 public:
  /// Momentum given along the forward axis at launch.
  static constexpr float kShootImpulse = 11.25f;
  /// Seconds on the muzzle before the projectile goes back under its pool container.
  static constexpr float kMuzzleSeconds = 0.05f;

  /// The visible part; shown only in flight.
  engine::Ref<engine::GameObject> model;
  /// Seconds of flight after which a projectile that touched no mine goes back to the pool.
  float maxFlightSeconds = 4.0f;
  /// Distance from the world origin beyond which a projectile has left the play area.
  float playAreaRadius = 60.0f;
  /// The splash of a hit, bought with the firing turret's radius level (factor f, 1 at the
  /// first level): the blocks of the hit one's group within splashRadius × f metres share
  /// splashShare × (f − 1) of the hit's damage between them. None at the first level.
  float splashRadius = 0.0f;
  float splashShare = 0.0f;
  /// Shots have nothing to do with each other: when set, the physics skips contacts between
  /// colliders on this projectile's layer. The layer must then hold no mines.
  bool ignoreOtherShots = false;

  template <class V>
  void EditorFields(V& v) {
    v("model", model);
    v("maxFlightSeconds", maxFlightSeconds);
    v("playAreaRadius", playAreaRadius);
    v("splashRadius", splashRadius);
    v("splashShare", splashShare);
    v("ignoreOtherShots", ignoreOtherShots);
  }

  /// Marks the projectile in flight: busy, shown, collider on.
  void InitBall();
  /// Back to the pool state: still, free, hidden, collider off; it stays where it is.
  void ResetBall();
  /// Puts it on `target` facing along its forward axis; it returns under its container soon after.
  void SetCustomPosition(engine::Transform& target);
  /// Loads the shot's damage and turret and launches it.
  void Shoot(float damage, int id);
  /// Moves it to a world position.
  void SetPosition(glm::vec3 position) override;

  /// What a shot of turret `id` carrying `damage` does to the mine it touches: the hit and
  /// its splash, by this projectile's splash fields. Shots resolved without flying use it too.
  void Strike(Mine::MineActor& mine, float damage, int id);

  float Damage() const { return _damage; }
  int LaserId() const { return _laserId; }

  void OnTriggerEnter(engine::Collider& other) override;

 protected:
  void MB_Awake() override;
  void MB_Update() override;
  void MB_FixedUpdate() override;

 private:
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<engine::Collider> _collider;
  float _damage = 0.0f;
  int _laserId = 0;
  engine::Transform* _defaultParent = nullptr;
  engine::Ref<engine::GameObject> _defaultParentObject;  // tells whether _defaultParent still lives
  float _reparentIn = -1.0f;  // seconds left on the muzzle; negative when not waiting
  float _flightSeconds = 0.0f;
  // Kept between hits so that a splash allocates nothing once it has grown.
  std::vector<Mine::MineActor*> _splashTargets;

  void Splash(Mine::MineActor& hit, float damage, int id, const engine::Transform* turret);
  /// Turret `id`, or null when it is gone.
  static const engine::Transform* Turret(int id);
};

}  // namespace Game::Scripts::Actors::Ball
