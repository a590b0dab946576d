#include "game/mines/mine_particle_actor.h"

#include "platform/transform.h"
#if __has_include("platform/render/particle_system.h")
#include "platform/render/particle_system.h"
#define QB_HAVE_PARTICLES 1
#endif

namespace Game::Scripts::Actors::Mine {

void MineParticleActor::Awake() {
  _transform = &transform();
  SetIsAvailable(IsManuelAvailable);
}

void MineParticleActor::SetPosition(glm::vec3 position) { _transform->SetPosition(position); }

void MineParticleActor::ParticleSystemStopped() { SetIsAvailable(true); }

void MineParticleActor::Play() {
  SetIsAvailable(false);
#ifdef QB_HAVE_PARTICLES
  if (engine::ParticleSystem* effect = vfx_particle.Get()) effect->Play();
#endif
}

}  // namespace Game::Scripts::Actors::Mine
