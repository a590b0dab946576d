// One late-update run of the camera brain with five turret cameras while it blends between
// two of them, as when the player swipes to the next turret. Goal: 200 ns, no allocation.

#include <algorithm>
#include <cstddef>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "malloc_calls.h"
#include "platform/render/camera.h"
#include "platform/render/camera_brain.h"
#include "platform/render/virtual_camera.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace {

void BM_CameraBrainBlend(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  engine::World world;
  auto& main = world.CreateObject("Main Camera").AddComponent<engine::Camera>();
  main.isMain = true;
  auto& brain = world.Service<engine::CameraBrain>();
  // A blend that cannot end while measured.
  brain.blendTime = 1e9f;
  engine::VirtualCamera* cameras[8] = {};
  for (int i = 0; i < count; ++i) {
    auto& turret = world.CreateObject(fmt::format("turret {}", i)).transform();
    turret.SetPosition({4.0f * static_cast<float>(i), 0.0f, 0.0f});
    auto& vcam = world.CreateObject(fmt::format("vcam {}", i)).AddComponent<engine::VirtualCamera>();
    vcam.transform().SetLocalRotation(glm::angleAxis(glm::radians(35.0f), glm::vec3(1, 0, 0)));
    vcam.follow = &turret.gameObject();
    vcam.body.followOffset = {0.0f, 12.0f, -9.0f};
    vcam.priority = i == 0 ? 11 : 1;
    cameras[std::min(i, 7)] = &vcam;
  }
  world.Step(1.0f / 60.0f);
  cameras[0]->priority = 1;
  cameras[count - 1]->priority = 11;
  world.Step(1.0f / 60.0f);
  if (!brain.IsBlending()) state.SkipWithError("the brain is not blending");

  const std::size_t before = qb_bench::MallocCalls().load();
  for (auto _ : state) {
    brain.RunStage(engine::FrameStage::AfterLateUpdate);
    benchmark::DoNotOptimize(main.fieldOfView);
    benchmark::ClobberMemory();
  }
  const std::size_t mallocs = qb_bench::MallocCalls().load() - before;
  state.counters["allocs_per_run"] =
      static_cast<double>(mallocs) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_CameraBrainBlend)->Arg(5);

}  // namespace
