#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/random.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace engine {

// The buffers of effects that have nothing alive, lent to the next one that plays: a field
// of blocks, each with its own spray, holds only as many buffers as spray at once, and a
// block sprayed for the first time allocates nothing.
class ParticleBuffers final : public WorldService {
 public:
  explicit ParticleBuffers(World&) {}
  void RunStage(FrameStage) override {}
  /// By ascending capacity, so the smallest that fits is found without a scan.
  std::vector<std::vector<Particle>> spare;
  std::size_t made = 0;  // buffers made: `spare` takes its room with them, never while lending
};

namespace {
bool SmallerThan(const std::vector<Particle>& buffer, std::size_t capacity) { return buffer.capacity() < capacity; }
bool FitsIn(std::size_t capacity, const std::vector<Particle>& buffer) { return capacity < buffer.capacity(); }
}  // namespace

void ParticleSystem::Awake() {
  _buffers = &world().Service<ParticleBuffers>();
  if (playOnAwake) Play();
}

void ParticleSystem::_Borrow() {
  if (_buffers && _particles.empty()) {
    // The smallest that fits, so effects of different sizes keep the buffers they need; the
    // last of its size, so the fewest buffers move up.
    std::vector<std::vector<Particle>>& spare = _buffers->spare;
    auto fits = std::lower_bound(spare.begin(), spare.end(), maxParticles, SmallerThan);
    if (fits != spare.end()) {
      auto last = std::upper_bound(fits, spare.end(), fits->capacity(), FitsIn) - 1;
      _particles.swap(*last);
      spare.erase(last);
      return;
    }
  }
  if (_buffers && _particles.capacity() == 0) _buffers->spare.reserve(++_buffers->made);
  _particles.reserve(maxParticles);
}

void ParticleSystem::_Lend() {
  if (!_buffers || !_particles.empty() || _particles.capacity() == 0) return;
  std::vector<std::vector<Particle>>& spare = _buffers->spare;
  spare.insert(std::upper_bound(spare.begin(), spare.end(), _particles.capacity(), FitsIn), std::move(_particles));
  _particles = {};
}

void ParticleSystem::OnDisable() {
  RegisteredWhileEnabled::OnDisable();
  // Asleep with nothing alive (a block's spray between hits), it needs no buffer.
  _Lend();
}

void ParticleSystem::Update() { Simulate(world().time().deltaTime); }

void ParticleSystem::Play() {
  if (_particles.capacity() < maxParticles) _Borrow();
  _time = 0.0f;
  _emitDebt = 0.0f;
  _emitting = true;
  _running = true;
}

void ParticleSystem::Stop() {
  _emitting = false;
  _EndIfDone();
}

void ParticleSystem::StopAndClear() {
  _emitting = false;
  _particles.clear();
  _EndIfDone();
}

void ParticleSystem::Simulate(float deltaTime) {
  if (!(deltaTime > 0.0f)) return;
  // Ageing, moving and dropping the dead in one pass; the living keep their order.
  std::size_t kept = 0;
  for (Particle& p : _particles) {
    p.age += deltaTime;
    p.position += p.velocity * deltaTime;
    if (!(p.age >= p.lifetime)) _particles[kept++] = p;
  }
  _particles.resize(kept);

  if (_emitting) {
    // A cycle that ends inside this step emits only up to its end.
    float emitTime = deltaTime;
    if (!loop && _time + deltaTime >= duration) emitTime = std::max(0.0f, duration - _time);
    const float rate = std::max(0.0f, emissionRate * emissionRateMultiplier);
    _emitDebt += rate * emitTime;
    const float whole = std::floor(_emitDebt);
    _emitDebt -= whole;
    _Emit(static_cast<std::size_t>(whole));
    _time += deltaTime;
    if (_time >= duration) {
      if (loop) {
        _time = std::fmod(_time, std::max(duration, 1e-6f));
      } else {
        _time = duration;
        _emitting = false;
      }
    }
  }
  _EndIfDone();
}

void ParticleSystem::_Emit(std::size_t count) {
  const std::size_t room = maxParticles > _particles.size() ? maxParticles - _particles.size() : 0;
  count = std::min(count, room);
  if (count == 0) return;
  if (_particles.empty() && _particles.capacity() < maxParticles) _Borrow();
  Random& random = world().effectsRandom();
  const Transform& t = transform();
  const glm::vec3 origin = t.Position();
  glm::vec3 forward = t.TransformDirection(direction);
  forward = glm::length(forward) > 0.0f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  const float low = std::min(startSizeMin, startSizeMax);
  const float high = std::max(startSizeMin, startSizeMax);
  for (std::size_t i = 0; i < count; ++i) {
    Particle p;
    p.position = origin;
    glm::vec3 heading = forward + random.InsideUnitSphere() * spread;
    if (glm::length(heading) > 0.0f) heading = glm::normalize(heading);
    p.velocity = heading * startSpeed;
    p.lifetime = std::max(startLifetime, 1e-4f);
    p.size = random.Range(low, high);
    _particles.push_back(p);
  }
}

void ParticleSystem::_EndIfDone() {
  if (!_running || _emitting || !_particles.empty()) return;
  _running = false;
  _Lend();
  _stopped.Emit();
}

}  // namespace engine
