// Making up for time away from the shipped late-game save (an hour of autoplay, made by
// bench/saves/make_late_game.py: the third level, all five turrets unlocked and upgraded), as a
// launch after that long would.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "app/offline_progress.h"
#include "platform/resources.h"
#include "platform/settings_store.h"
#include "platform/world.h"

namespace {

void BM_FastForward(benchmark::State& state) {
  std::ifstream file(std::filesystem::path(QB_ASSET_DIR) / ".." / "bench" / "saves" / "late_game.json");
  const nlohmann::json save = nlohmann::json::parse(file, nullptr, false);
  if (!save.is_object()) std::abort();
  const double seconds = static_cast<double>(state.range(0));
  app::AwayReport report;
  for (auto _ : state) {
    state.PauseTiming();
    // Stored settings in memory: the game, not the disk, is measured.
    app::SessionOptions options;
    options.assetDir = engine::DefaultAssetDir();
    options.seed = 1;
    options.tally = false;
    app::GameSession session{options};
    if (!session.ReadFiles(std::cerr)) std::abort();
    engine::World& world = session.OpenWorld(nullptr);
    for (const auto& [key, value] : save.items()) world.settings().SetString(key, value.get<std::string>());
    if (!session.Load(std::cerr)) std::abort();
    state.ResumeTiming();
    report = app::CatchUp(world, seconds, nullptr);
  }
  // The outcome, so a faster catch-up can be seen to earn exactly the same.
  state.counters["money"] = report.money;
  state.counters["blocks"] = static_cast<double>(report.minesBroken);
  state.counters["layers"] = static_cast<double>(report.layersCompleted);
  state.counters["levels"] = static_cast<double>(report.levelsWon);
}

}  // namespace

BENCHMARK(BM_FastForward)->Arg(600)->Arg(7200)->Unit(benchmark::kMillisecond)->Iterations(1);
