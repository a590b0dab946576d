#pragma once
// A pooled particle effect for mines: busy while it plays, free when its effect stops.

#include <glm/vec3.hpp>

#include "game/common/i_particle_event.h"
#include "game/common/i_pool_item.h"
#include "platform/color.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class ParticleSystem;
}

namespace Game::Scripts::Actors::Mine {

/// The shared behaviour of the two mine effects.
class MineParticleActor : public engine::Component, public IPoolItem, public IParticleEvent {
 public:
  /// "Properties": whether the object is free when it is created.
  bool IsManuelAvailable = false;
  /// "Components": the effect to play.
  engine::Ref<engine::ParticleSystem> vfx_particle;

  template <class V>
  void EditorFields(V& v) {
    v("IsManuelAvailable", IsManuelAvailable);
    v("vfx_particle", vfx_particle);
  }

  /// Moves the object to `position`.
  void SetPosition(glm::vec3 position) override;
  /// Frees the object for the pool.
  void ParticleSystemStopped() override;
  /// Marks it busy and plays the effect.
  void Play() override;
  /// Tints the particles emitted from now on.
  void SetColor(engine::Color color);

 protected:
  void Awake() override;

 private:
  engine::Transform* _transform = nullptr;
};

/// The effect of a breaking mine (pool kind MineBrokeParticle).
class MineBrokeParticleActor : public MineParticleActor {};
/// The effect of collected money (pool kind MineCollectedMoneyParticle).
class MineCollectedMoneyParticleActor : public MineParticleActor {};

}  // namespace Game::Scripts::Actors::Mine
