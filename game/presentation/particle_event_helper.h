#pragma once
// Passes the end of the particle effect on its own object to a component elsewhere.

#include "game/common/i_particle_event.h"
#include "game/common/relay_target.h"
#include "platform/component.h"
#include "platform/ref.h"

namespace engine {
class ParticleSystem;
}

namespace Game {

/// Forwards the "effect stopped" of its object's ParticleSystem to the IParticleEvent on `script`.
class ParticleEventHelper : public engine::Component {
 public:
  /// "Components": the object whose IParticleEvent hears the effect's end.
  engine::Ref<engine::GameObject> script;

  template <class V>
  void EditorFields(V& v) {
    v("script", script);
  }

  /// The forwarding target, or null.
  IParticleEvent* iParticleEvent() const { return _target.Get(); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnParticleSystemStopped();

  detail::RelayTarget<IParticleEvent> _target;
  engine::Ref<engine::ParticleSystem> _effect;
};

}  // namespace Game
