// The frame loop: what one whole `World::Step` costs per live component.
//
// The figure is the full frame, not the Update walk alone: input latch, clock, pending
// Starts, the fixed steps due (0.83 per frame at 60 fps), Update, routines, tweens,
// LateUpdate and the end of frame. A frame walks, for each kind of step, only the
// components whose class overrides that hook; the usual game script overrides Update
// alone (BM_ComponentUpdate), a framework component overrides every hook
// (BM_ComponentAllHooks).

#include <chrono>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "platform/world.h"

namespace {

class Spinner : public engine::Component {
 public:
  std::uint64_t updates = 0;

 protected:
  void Update() override { ++updates; }
};

class Busy : public engine::Component {
 public:
  std::uint64_t calls = 0;

 protected:
  void FixedUpdate() override { ++calls; }
  void Update() override { ++calls; }
  void LateUpdate() override { ++calls; }
};

template <class C>
void RunFrames(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  engine::World world;
  // A few components to an object, as game objects carry them.
  constexpr int kPerObject = 4;
  for (int made = 0; made < count;) {
    engine::GameObject& object = world.CreateObject("Holder");
    for (int k = 0; k < kPerObject && made < count; ++k, ++made) object.AddComponent<C>();
  }
  constexpr float kFrame = 1.0f / 60.0f;
  world.Step(kFrame);  // runs the Starts, so every measured frame is a steady one

  std::chrono::steady_clock::duration spent{};
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    world.Step(kFrame);
    spent += std::chrono::steady_clock::now() - start;
  }
  benchmark::DoNotOptimize(world.FindObjectOfType<C>());
  const double ns = std::chrono::duration<double, std::nano>(spent).count();
  state.counters["ns_per_component"] = ns / (static_cast<double>(state.iterations()) * count);
}

void BM_ComponentUpdate(benchmark::State& state) { RunFrames<Spinner>(state); }
BENCHMARK(BM_ComponentUpdate)->Arg(10000);

void BM_ComponentAllHooks(benchmark::State& state) { RunFrames<Busy>(state); }
BENCHMARK(BM_ComponentAllHooks)->Arg(10000);

}  // namespace
