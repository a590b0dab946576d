#pragma once
// A particle effect, as a model: emission, simple motion and the end of the effect. The
// window's renderer draws the particles; headless runs simulate them the same way.

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/color.h"
#include "platform/enabled_registry.h"
#include "platform/render/renderer.h"
#include "platform/signal.h"

namespace engine {

class ParticleBuffers;

/// How a particle's quad is turned when drawn.
enum class ParticleFacing {
  /// Towards the camera.
  Billboard,
  /// Along the effect's `direction`.
  AlongDirection,
};

/// One live particle, in world space.
struct Particle {
  glm::vec3 position{0.0f};
  glm::vec3 velocity{0.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float size = 1.0f;
};

/// Emits particles from its object's position while playing. An effect of `duration` seconds
/// ends by itself unless it loops; `Stop` ends emission at once. When emission has ended and
/// the last particle has died, `Stopped` fires once. Draws come from the world's effects
/// stream, so a seeded run replays the same particles and whether they run changes no game
/// draw. Nothing is allocated while it plays.
class ParticleSystem : public RegisteredWhileEnabled<ParticleSystem, Renderer> {
 public:
  float duration = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  /// Particles per second before `emissionRateMultiplier`.
  float emissionRate = 10.0f;
  float emissionRateMultiplier = 1.0f;
  /// Each particle's size is drawn from [startSizeMin, startSizeMax].
  float startSizeMin = 1.0f;
  float startSizeMax = 1.0f;
  float startSpeed = 1.0f;
  float startLifetime = 1.0f;
  /// How far a particle's start direction strays from `direction`, as a fraction of it (0..1).
  float spread = 0.3f;
  /// Emission direction in the object's own axes; also the facing for AlongDirection.
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  ParticleFacing facing = ParticleFacing::Billboard;
  Color color = Color::White();
  /// Live particles at most; further emission waits for room.
  std::size_t maxParticles = 256;

  void SetEmissionRateMultiplier(float multiplier) { emissionRateMultiplier = multiplier; }
  /// Sizes of particles emitted from now on are drawn from [min, max].
  void SetStartSize(float min, float max) {
    startSizeMin = min;
    startSizeMax = max;
  }

  /// Starts (or restarts) emission from the beginning of the effect.
  void Play();
  /// Ends emission; the live particles run out their lives.
  void Stop();
  /// Ends emission and removes every particle; `Stopped` fires if the effect was running.
  void StopAndClear();
  /// Emitting, or particles still alive.
  bool isPlaying() const { return _emitting || !_particles.empty(); }
  bool isEmitting() const { return _emitting; }
  /// Seconds into the current cycle of the effect.
  float time() const { return _time; }
  const std::vector<Particle>& Particles() const { return _particles; }
  /// "effect stopped": emission over and the last particle gone.
  Signal<>& Stopped() { return _stopped; }

  /// Advances the effect by `deltaTime` seconds; the frame calls it with the scaled frame time.
  void Simulate(float deltaTime);

  template <class V>
  void EditorFields(V& v) {
    v("duration", duration);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
    v("emissionRate", emissionRate);
    v("startSizeMin", startSizeMin);
    v("startSizeMax", startSizeMax);
    v("startSpeed", startSpeed);
    v("startLifetime", startLifetime);
    v("spread", spread);
    v("direction", direction);
    v("facing", facing);
    v("color", color);
    v("emissionRateMultiplier", emissionRateMultiplier);
    v("maxParticles", maxParticles);
  }

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  void _Emit(std::size_t count);
  void _EndIfDone();
  void _Borrow();
  void _Lend();

  std::vector<Particle> _particles;
  ParticleBuffers* _buffers = nullptr;  // the world's, found at Awake
  Signal<> _stopped;
  float _time = 0.0f;
  float _emitDebt = 0.0f;  // fractional particles carried to the next step
  bool _emitting = false;
  bool _running = false;  // played and not yet announced as stopped
};

}  // namespace engine
