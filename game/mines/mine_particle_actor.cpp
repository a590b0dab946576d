/*
 * Keeps a pooled effect's availability in step with its particles: Play clears it before starting
 * them, and ParticleSystemStopped sets it again. Awake must run before SetPosition, which
 * dereferences the transform pointer cached there.
 */
#include "game/mines/mine_particle_actor.h"

#include "platform/render/particle_system.h"
#include "platform/transform.h"

namespace Game::Scripts::Actors::Mine {

void MineParticleActor::Awake() {
  _transform = &transform();
  SetIsAvailable(IsManuelAvailable);
}

void MineParticleActor::SetPosition(glm::vec3 position) { _transform->SetPosition(position); }

void MineParticleActor::ParticleSystemStopped() { SetIsAvailable(true); }

void MineParticleActor::Play() {
  SetIsAvailable(false);
  if (engine::ParticleSystem* effect = vfx_particle.Get()) effect->Play();
}

void MineParticleActor::SetColor(engine::Color color) {
  if (engine::ParticleSystem* effect = vfx_particle.Get()) effect->color = color;
}

}  // namespace Game::Scripts::Actors::Mine
