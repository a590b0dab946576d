#pragma once
// A component that plays a particle effect.

namespace Game {

/// Played and told when its effect has finished.
class IParticleEvent {
 public:
  virtual ~IParticleEvent() = default;
  /// The effect has finished.
  virtual void ParticleSystemStopped() = 0;
  /// Starts the effect.
  virtual void Play() = 0;
};

}  // namespace Game
