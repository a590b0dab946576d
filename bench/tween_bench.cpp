// One frame of the tween update with many tweens in flight: half float values through a
// getter/setter, half local positions of scene objects, all looping so none ends while
// measured. Reports the time per tween and the allocations per frame (goal: none).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "platform/tween.h"
#include "platform/world.h"

namespace {

// Counts calls to the global operator new, replaced at the end of the file for the whole program,
// while a world full of endless tweens is updated one frame per iteration. The counter is a
// function-local static, so it is ready even for an allocation made during static initialization.
// It is atomic because any thread may allocate, and only its difference across the timed loop is
// reported.
std::atomic<std::size_t>& NewCalls() {
  static std::atomic<std::size_t> calls{0};
  return calls;
}

// malloc(0) may return null, which would look like a failure here, so an empty request asks for
// one byte.
void* CountedAlloc(std::size_t size) {
  NewCalls().fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

// Rounds the size up: 20 bytes at alignment 16 become (20 + 15) / 16 * 16 = 32.
void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
  NewCalls().fetch_add(1, std::memory_order_relaxed);
  const auto alignment = static_cast<std::size_t>(align);
  // aligned_alloc wants the size to be a multiple of the alignment.
  if (void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)) return p;
  throw std::bad_alloc();
}

constexpr float kFrame = 1.0f / 60.0f;
// Six entries, an even number, so the choice by `i % 6` never mixes with the parity split below:
// float tweens get OutQuad, InOutSine and InBack, position tweens the other three.
constexpr engine::Ease kEases[] = {engine::Ease::OutQuad, engine::Ease::OutBack, engine::Ease::InOutSine,
                                   engine::Ease::Linear,  engine::Ease::InBack,  engine::Ease::InQuad};

void BM_TweenUpdate(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  engine::World world;
  engine::TweenSystem& tweens = world.tweens();
  // Sized once and never resized, because the tweens' lambdas hold references to its elements. The
  // extra element covers an odd count: 5 tweens use indices 0 to 2.
  std::vector<float> values(count / 2 + 1, 0.0f);
  for (std::size_t i = 0; i < count; ++i) {
    const engine::Ease ease = kEases[i % std::size(kEases)];
    // Durations run from 0.5 s to about 1.5 s for 10,000 tweens, so they do not all turn around in
    // the same frame.
    const float duration = 0.5f + 0.0001f * static_cast<float>(i);
    if (i % 2 == 0) {
      float& v = values[i / 2];
      tweens.To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, duration)
          .SetEase(ease)
          .SetLoops(-1, engine::LoopType::Yoyo);
    } else {
      engine::Transform& t = world.CreateObject(fmt::format("mover {}", i)).transform();
      tweens.MoveLocalTo(t, {1.0f, 2.0f, 3.0f}, duration).SetEase(ease).SetLoops(-1, engine::LoopType::Yoyo);
    }
  }
  tweens.Update(kFrame, kFrame);  // every tween has read its start value

  const std::size_t newsBefore = NewCalls().load();
  for (auto _ : state) {
    tweens.Update(kFrame, kFrame);
    benchmark::ClobberMemory();
  }
  const std::size_t news = NewCalls().load() - newsBefore;

  if (tweens.ActiveCount() != count) state.SkipWithError("tweens ended during the measurement");
  // The rate flag gives tweens per second over all iterations and kInvert turns it into seconds
  // per tween: 10,000 tweens in a 1 ms frame show as 100 ns.
  state.counters["per_tween"] = benchmark::Counter(static_cast<double>(count),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      static_cast<double>(news) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_TweenUpdate)->Arg(10000);

}  // namespace

// Counting replacements of the global allocation functions (nothrow forms call these).
void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
// Over-aligned types use these forms, so they need counting too.
void* operator new(std::size_t size, std::align_val_t align) { return CountedAlignedAlloc(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return CountedAlignedAlloc(size, align); }
// Every delete form can end in free, since the memory came from malloc or aligned_alloc. Replace
// new and delete together, or the pairs no longer match.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
