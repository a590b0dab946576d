// Delivery through the event bus against the floor of calling the same handlers directly,
// with a two-value payload (a float and an int) built for every publication, as game code
// does. Reports the time per handler call and the allocations per publication (goal: none).

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/event_bus.h"
#include "malloc_calls.h"

// The program's operator new is already replaced by another benchmark file, so allocations
// are counted one level down, at malloc, where every operator new ends up.
extern "C" void* __libc_malloc(std::size_t size);

namespace qb_bench {

std::atomic<std::size_t>& MallocCalls() {
  static std::atomic<std::size_t> calls{0};
  return calls;
}

}  // namespace qb_bench

using qb_bench::MallocCalls;

extern "C" void* malloc(std::size_t size) noexcept {
  MallocCalls().fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}

namespace {

using Vellmark::ManagerFramework::Arguments;
using Vellmark::ManagerFramework::EventBus;
using Vellmark::ManagerFramework::EventName;
using Vellmark::ManagerFramework::Priority;
using Vellmark::ManagerFramework::Sub;

constexpr EventName kDig{"Dig"};

struct Miner {
  float total = 0.0f;
  void OnDig(const Arguments& arguments) {
    total += arguments.Get<float>(0) * static_cast<float>(arguments.Get<int>(1));
    benchmark::DoNotOptimize(total);
  }
};

// Counters shared by both deliveries: time per handler call (shown in ns), mallocs per publication.
void Report(benchmark::State& state, std::size_t handlers, std::size_t mallocs) {
  const auto calls = static_cast<double>(state.iterations()) * static_cast<double>(handlers);
  state.counters["per_call"] = benchmark::Counter(calls, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_publish"] =
      benchmark::Counter(static_cast<double>(mallocs) / static_cast<double>(state.iterations()));
}

void BM_Publish(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<Miner> miners(count);
  EventBus bus;
  for (Miner& miner : miners) bus.Subscribe(kDig, Sub<&Miner::OnDig>(&miner), Priority::Medium);

  float delta = 0.016f;
  int combo = 0;
  const std::size_t before = MallocCalls().load();
  for (auto _ : state) {
    bus.Publish(kDig, {delta, ++combo & 7});
  }
  Report(state, count, MallocCalls().load() - before);
}
BENCHMARK(BM_Publish)->Arg(1)->Arg(10)->Arg(100);

void BM_DirectCall(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::vector<Miner> miners(count);
  using Method = void (Miner::*)(const Arguments&);
  std::vector<std::pair<Miner*, Method>> handlers;
  for (Miner& miner : miners) handlers.emplace_back(&miner, &Miner::OnDig);
  benchmark::DoNotOptimize(handlers.data());

  float delta = 0.016f;
  int combo = 0;
  const std::size_t before = MallocCalls().load();
  for (auto _ : state) {
    const Arguments arguments{delta, ++combo & 7};
    for (const auto& [miner, method] : handlers) (miner->*method)(arguments);
  }
  Report(state, count, MallocCalls().load() - before);
}
BENCHMARK(BM_DirectCall)->Arg(1)->Arg(10)->Arg(100);

// One extra listener joining and leaving an event that already has 100.
void BM_SubscribeUnsubscribe(benchmark::State& state) {
  std::vector<Miner> miners(101);
  EventBus bus;
  for (std::size_t i = 0; i < 100; ++i) bus.Subscribe(kDig, Sub<&Miner::OnDig>(&miners[i]), Priority::Medium);
  const auto extra = Sub<&Miner::OnDig>(&miners[100]);

  const std::size_t before = MallocCalls().load();
  for (auto _ : state) {
    bus.Subscribe(kDig, extra, Priority::Medium);
    bus.Unsubscribe(kDig, extra, Priority::Medium);
  }
  state.counters["allocs_per_pair"] =
      benchmark::Counter(static_cast<double>(MallocCalls().load() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SubscribeUnsubscribe);

}  // namespace
