/*
 * Drives a particle system with fixed time steps and checks emission, the end of an effect, seeded
 * replay and starting on awake. Most tests go through Effect, which simulates the system directly
 * and counts its Stopped signal; the last one lets World::Step do the work instead.
 */
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include "platform/world.h"

namespace engine {
namespace {

// The world is declared before system because members are initialised in that order and system
// refers to a component inside the world. The signal handler captures this, so an Effect has to
// stay where it was built.
struct Effect {
  World world;
  ParticleSystem& system;
  int stopped = 0;
  explicit Effect(std::uint32_t seed = 1)
      : world(WorldOptions{.seed = seed}), system(world.CreateObject("fx").AddComponent<ParticleSystem>()) {
    system.Stopped().Connect(this, [this] { ++stopped; });
  }
  void Run(float seconds, float step = 0.02f) {
    // The small margin absorbs rounding in the summed t, which could otherwise add one step at the
    // end.
    for (float t = 0.0f; t < seconds - 1e-4f; t += step) system.Simulate(step);
  }
};

TEST(ParticleSystemTest, EmitsAtTheScaledRateWithSizesInRange) {
  Effect e;
  e.system.emissionRate = 50.0f;
  e.system.emissionRateMultiplier = 2.0f;
  e.system.startSizeMin = 0.2f;
  e.system.startSizeMax = 0.5f;
  e.system.startLifetime = 10.0f;
  e.system.duration = 5.0f;
  e.system.Play();
  e.Run(1.0f);
  // 50 per second times the multiplier 2 over 1 second gives 100; the lifetime of 10 keeps the
  // early ones alive.
  EXPECT_NEAR(static_cast<double>(e.system.Particles().size()), 100.0, 1.0);
  for (const Particle& p : e.system.Particles()) {
    EXPECT_GE(p.size, 0.2f);
    EXPECT_LE(p.size, 0.5f);
    EXPECT_GT(p.velocity.z, 0.0f);  // along the object's forward, within the spread
  }
}

TEST(ParticleSystemTest, AnEffectThatEndsOrIsStoppedAnnouncesItOnceItsLastParticleDies) {
  Effect e;
  e.system.duration = 0.5f;
  e.system.startLifetime = 0.3f;
  e.system.Play();
  // Emission ends at 0.5 and a particle lives 0.3, so at 0.6 some still fly; the next 0.4 goes
  // past 0.8, when the last has died.
  e.Run(0.6f);
  EXPECT_FALSE(e.system.isEmitting());
  EXPECT_TRUE(e.system.isPlaying());  // the last particles still fly
  EXPECT_EQ(e.stopped, 0);
  e.Run(0.4f);
  EXPECT_FALSE(e.system.isPlaying());
  EXPECT_EQ(e.stopped, 1);
  e.Run(1.0f);
  EXPECT_EQ(e.stopped, 1);

  // A looping effect plays on until stopped.
  e.system.loop = true;
  e.system.Play();
  e.Run(3.0f);
  EXPECT_TRUE(e.system.isEmitting());
  e.system.Stop();
  // Longer than the lifetime of 0.3, so what was in flight at Stop is gone and the second
  // announcement is due.
  e.Run(0.4f);
  EXPECT_EQ(e.stopped, 2);

  // Stopped before anything was emitted: announced at once.
  e.system.Play();
  e.system.StopAndClear();
  EXPECT_EQ(e.stopped, 3);
}

TEST(ParticleSystemTest, TheSameSeedReplaysTheSameParticlesAndTheCapHolds) {
  auto positions = [](std::uint32_t seed) {
    Effect e(seed);
    e.system.emissionRate = 1000.0f;
    // 1000 per second over 0.5 seconds asks for about 500 particles, far above the cap.
    e.system.maxParticles = 32;
    e.system.loop = true;
    e.system.startSizeMax = 3.0f;
    e.system.Play();
    e.Run(0.5f);
    EXPECT_EQ(e.system.Particles().size(), 32u);
    std::vector<float> out;
    for (const Particle& p : e.system.Particles()) out.insert(out.end(), {p.position.x, p.position.y, p.size});
    return out;
  };
  EXPECT_EQ(positions(9), positions(9));
  EXPECT_NE(positions(9), positions(10));
}

TEST(ParticleSystemTest, PlaysOnAwakeAndRunsWithTheFrame) {
  World world;
  GameObject& go = world.CreateObject("fx");
  go.SetActive(false);
  auto& system = go.AddComponent<ParticleSystem>();
  // Set while the object is still inactive, so that the flag is in place before activation lets
  // the component awake.
  system.playOnAwake = true;
  go.SetActive(true);
  world.Step(0.0f);
  for (int i = 0; i < 10; ++i) world.Step(0.05f);
  EXPECT_TRUE(system.isPlaying());
  EXPECT_GT(system.Particles().size(), 0u);
}

}  // namespace
}  // namespace engine
