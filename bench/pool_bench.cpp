// A projectile request at full fire: 1,000 pooled projectiles, 999 of them in flight, the
// free one last. Goal: 50 ns, no allocation.

#include <algorithm>
#include <cstddef>

#include <benchmark/benchmark.h>

#include "game/common/level_manager_override.h"
#include "game/common/pool_manager.h"
#include "game/lasers/ball_actor.h"
#include "malloc_calls.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/world.h"

namespace {

using Game::Scripts::Actors::Ball::BallActor;

// Fills a pool from a one-off scene, steps one frame, leaves a single item available and times
// repeated requests for it. `items` is a reference, so the size check after the loop sees a list
// that grew while it ran. The malloc total is read on both sides of the loop, which keeps the
// scene setup out of the reported figure.
void BM_PoolGet(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  engine::World world;
  world.LoadScene({"Pool", [count](engine::World& w) {
                     w.CreateObject("LevelManager").AddComponent<LevelManagerOverride>();
                     engine::GameObject& container = w.CreateObject("Pool");
                     engine::Prefab ball{"Ball", [](engine::GameObject& root) {
                                           root.AddComponent<engine::Rigidbody>().useGravity = false;
                                           root.AddComponent<engine::SphereCollider>().isTrigger = true;
                                           root.AddComponent<BallActor>();
                                         }};
                     w.CreateObject("PoolManager").AddComponent<Game::PoolManager>().CreatablePoolItems = {
                         {Game::PoolItemTypes::Ball, ball, count, container}};
                   }});
  world.Step(1.0f / 60);
  Game::PoolManager& pool = *Game::PoolManager::Instance();
  const auto& items = pool.Items(Game::PoolItemTypes::Ball);
  if (items.size() != static_cast<std::size_t>(count)) state.SkipWithError("the pool was not filled");
  // With 1,000 items, indices 0 to 998 become unavailable and 999 stays free. Comparing `i + 1`
  // avoids `size() - 1`, which would wrap to a huge unsigned number on an empty list.
  for (std::size_t i = 0; i + 1 < items.size(); ++i) items[i]->SetIsAvailable(false);

  const std::size_t before = qb_bench::MallocCalls().load();
  for (auto _ : state) {
    BallActor* ball = pool.GetPoolItem<BallActor>(Game::PoolItemTypes::Ball);
    benchmark::DoNotOptimize(ball);
  }
  const std::size_t mallocs = qb_bench::MallocCalls().load() - before;
  // A run skipped by the check above has zero iterations, so the divisor is held at 1 or more.
  state.counters["allocs_per_run"] =
      static_cast<double>(mallocs) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  if (items.size() != static_cast<std::size_t>(count)) state.SkipWithError("a request created an object");
}
BENCHMARK(BM_PoolGet)->Arg(1000);

}  // namespace
