/*
 * Connects to the stop signal of the particle system on the same object and passes each stop on to
 * the IParticleEvent found through `script`.
 */
#include "game/presentation/particle_event_helper.h"

#include "platform/render/particle_system.h"

namespace Game {

void ParticleEventHelper::Start() {
  _target.Find(*this, script);
  auto* effect = GetComponent<engine::ParticleSystem>();
  if (!effect) {
    world().console().Warning(fmt::format("ParticleEventHelper on \"{}\": the object has no ParticleSystem; nothing "
                                          "is forwarded",
                                          gameObject().Name()));
    return;
  }
  _effect = effect;
  effect->Stopped().Connect(this, [this] { OnParticleSystemStopped(); });
}

void ParticleEventHelper::OnDestroy() {
  // `this` is the key that Connect was given. The reference is null if Start found no effect, and
  // then there is nothing to disconnect.
  if (engine::ParticleSystem* effect = _effect.Get()) effect->Stopped().Disconnect(this);
}

void ParticleEventHelper::OnParticleSystemStopped() {
  if (IParticleEvent* target = _target.Get()) target->ParticleSystemStopped();
}

}  // namespace Game
