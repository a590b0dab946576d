// One frame of the shipped scene in play, physics included: at full fire (five turrets, fire
// rate and turn speed at their highest, the joystick swinging), at full fire with power at its
// highest too, so blocks break all the time and every effect is alive (break and money
// bursts, layer flashes and toasts, combo pop-ups, sounds), and as the first minutes play.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "app/game_session.h"
#include "bench/malloc_calls.h"
#include "game/common/pool_manager.h"
#include "game/economy/data_manager.h"
#include "game/lasers/ball_actor.h"
#include "game/lasers/earn_money_text_indicator_actor.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "game/mines/mine_data_manager.h"
#include "game/mines/mine_particle_actor.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace {

constexpr float kStep = 1.0f / 60;

// Grows a pool to `size` items, all free again afterwards. The pools grow on demand over the
// first minutes of full fire (the shot pool to 343 after about 90 s, once enough of the field
// is gone that shots fly their whole time); that growth is start-up, not the frame measured.
template <class T>
void GrowPool(::Game::PoolItemTypes type, std::size_t size) {
  auto& pools = *::Game::PoolManager::Instance();
  std::vector<T*> taken;
  while (pools.Items(type).size() < size) {
    T* item = pools.GetPoolItem<T>(type);
    if (!item) std::abort();
    item->SetIsAvailable(false);
    taken.push_back(item);
  }
  for (T* item : taken) item->SetIsAvailable(true);
}

struct Game {
  // Stored settings in memory and no tallies: the frame, not the disk, is measured.
  app::GameSession session{Options()};
  static app::SessionOptions Options() {
    app::SessionOptions options;
    options.assetDir = engine::DefaultAssetDir();
    options.seed = 1;
    options.tally = false;
    return options;
  }
  engine::World* world = nullptr;
  glm::vec2 stick{0};
  float stickRadius = 0;
  double angle = 0;

  explicit Game(bool fullFire, bool breaking = false) {
    if (!session.ReadFiles(std::cerr)) std::abort();
    world = &session.OpenWorld(nullptr);
    if (!session.Load(std::cerr)) std::abort();
    Frames(6);
    Press("btn_Play");
    if (fullFire) {
      auto& data = *::Game::Managers::DataManager::Instance();
      for (auto& laser : ::Game::LaserManager::Instance()->lasers) {
        const int id = laser->LaserID;
        if (!laser->IsUnlocked()) laser->UnlockLaser();
        while (!data.IsFireRateMax(id)) data.IncrementFireRateLevel(id);
        while (!data.IsTurnSpeedMax(id)) data.IncrementTurnSpeedLevel(id);
        while (breaking && !data.IsPowerMax(id)) data.IncrementPowerLevel(id);
      }
      auto* rect = world->Find("Joystick")->GetComponent<engine::RectTransform>();
      stick = rect->ScreenRect().Center();
      stickRadius = rect->ScreenRect().size.x * 0.5f;
      world->input().FeedPointer(true, stick);
      using ::Game::PoolItemTypes;
      GrowPool<::Game::Scripts::Actors::Ball::BallActor>(PoolItemTypes::Ball, 360);
      GrowPool<::Game::EarnMoneyTextIndicatorActor>(PoolItemTypes::MineEarnMoneyText, 128);
      GrowPool<::Game::Scripts::Actors::Mine::MineBrokeParticleActor>(PoolItemTypes::MineBrokeParticle, 48);
      GrowPool<::Game::Scripts::Actors::Mine::MineCollectedMoneyParticleActor>(PoolItemTypes::MineCollectedMoneyParticle, 48);
    }
    // Past start-up and the first growth of the other pools.
    for (int i = 0; i < 60 * 20; ++i) Frame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kStep);
  }
  void Press(const char* name) {
    const glm::vec2 at = world->Find(name)->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    world->input().FeedPointer(true, at);
    Frames(1);
    world->input().FeedPointer(false, at);
    Frames(1);
  }
  void Frame() {
    if (stickRadius > 0) {
      // Round the ring once a second, so combos keep building.
      angle += 2.0 * M_PI * kStep;
      world->input().FeedPointer(true, stick + stickRadius * glm::vec2(std::cos(angle), std::sin(angle)));
    }
    world->Step(kStep);
  }
};

int BrokenBlocks() {
  auto* mines = ::Game::Managers::MineDataManager::Instance();
  int broken = 0;
  if (mines && mines->mineData()) {
    for (std::size_t i = 0; i < mines->MineActors.size(); ++i) broken += mines->mineData()->IsBroke(static_cast<int>(i));
  }
  return broken;
}

void Run(benchmark::State& state, bool fullFire, bool breaking = false) {
  Game game(fullFire, breaking);
  const int brokenBefore = BrokenBlocks();
  const std::size_t before = qb_bench::MallocCalls().load();
  std::int64_t frames = 0;
  for (auto _ : state) {
    game.Frame();
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(qb_bench::MallocCalls().load() - before) / static_cast<double>(std::max<std::int64_t>(frames, 1));
  state.counters["breaks_per_s"] =
      static_cast<double>(BrokenBlocks() - brokenBefore) / (static_cast<double>(std::max<std::int64_t>(frames, 1)) * kStep);
}

void BM_GameFrame_FullFire(benchmark::State& state) { Run(state, true); }
void BM_GameFrame_FirstMinutes(benchmark::State& state) { Run(state, false); }
void BM_GameFrame_FullFireBreaking(benchmark::State& state) { Run(state, true, true); }

}  // namespace

BENCHMARK(BM_GameFrame_FullFire)->Name("BM_GameFrame/FullFire")->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(3);
BENCHMARK(BM_GameFrame_FullFireBreaking)->Name("BM_GameFrame/FullFireBreaking")->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(3);
BENCHMARK(BM_GameFrame_FirstMinutes)->Name("BM_GameFrame/FirstMinutes")->Unit(benchmark::kMicrosecond)->Iterations(3600)->Repetitions(3);
