/*
 * Decides how long an absence counts, plays that much game time in coarse steps and reports the
 * gain. SecondsToCatchUp filters and caps the time, CatchUp steps the world while pressing Play or
 * Continue for the player, and AwayText words the time. The gains are differences between readings
 * of the managers before and after, except for broken mines, which are summed frame by frame. The
 * world must already hold the loaded game when CatchUp is called.
 */
#include "app/offline_progress.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/run_reporter.h"
#include "game/economy/data_manager.h"
#include "game/lasers/instant_shots.h"
#include "game/mines/mine_data_manager.h"
#include "platform/console.h"
#include "shell/game_manager.h"

namespace app {
namespace {

using Vellmark::Managers::GameManager;

// 15 frames of 1/60 s, a quarter of a second of game time that comes on top of the time made up
// for.
constexpr int kSettleFrames = 15;
constexpr float kSettleStep = 1.0f / 60;

// Blocks broken in the current level: all block actors less the whole ones, or 0 while the manager
// or its data is absent.
std::int64_t BrokenNow() {
  auto* mines = Game::Managers::MineDataManager::Instance();
  if (!mines || !mines->mineData()) return 0;
  return static_cast<std::int64_t>(mines->MineActors.size()) - mines->WholeMines();
}

double MoneyNow() {
  auto* data = Game::Managers::DataManager::Instance();
  return data ? static_cast<double>(data->Money()) : 0.0;
}

int LevelNow() {
  auto* game = GameManager::Instance();
  return game && game->gameData() ? game->gameData()->Level : 0;
}

// The carriage return redraws the bar over itself, and the flush is needed because no newline
// follows. `percent` must lie in 0 to 100, or a string length would go negative; 50 fills 15 cells
// and 99 fills 29, so only 100 shows a full bar.
void DrawBar(std::ostream& out, int percent) {
  constexpr int kWidth = 30;
  const int filled = percent * kWidth / 100;
  out << fmt::format("\rCatching up [{}{}] {:3d}%", std::string(static_cast<std::size_t>(filled), '#'),
                     std::string(static_cast<std::size_t>(kWidth - filled), ' '), percent)
      << std::flush;
}

}  // namespace

// A forced time skips the clock checks but not the limits: 30 gives none and 1e9 comes back as
// 28800.
std::optional<double> SecondsToCatchUp(engine::World& world, std::int64_t lastSeen, std::int64_t now,
                                       std::optional<double> forced) {
  double seconds = 0.0;
  if (forced) {
    seconds = *forced;
  } else {
    if (lastSeen <= 0) return std::nullopt;  // a first launch
    if (now < lastSeen) {
      world.console().Log(fmt::format("Offline progress: the clock reads {} s before the game was last seen; "
                                      "nothing is made up for",
                                      lastSeen - now));
      return std::nullopt;
    }
    seconds = static_cast<double>(now - lastSeen);
  }
  // Written as a negated "greater than" so that a NaN also gives none; exactly 60 s does too.
  if (!(seconds > kMinAwaySeconds)) return std::nullopt;
  return std::min(seconds, kMaxAwaySeconds);
}

AwayReport CatchUp(engine::World& world, double seconds, std::ostream* progress,
                   const std::function<void(double)>& onStep) {
  RunStats* stats = world.FindObjectOfType<RunStats>();
  if (!stats) stats = &world.CreateObject("CatchUpStats").AddComponent<RunStats>();
  // The managers start and load their records over the first frames, as at any launch.
  for (int i = 0; i < kSettleFrames; ++i) world.Step(kSettleStep);
  // Shots are resolved as they are fired and nothing is shown or heard.
  Game::FastForwardScope fast(world);
  AwayReport report;
  report.seconds = seconds;
  // The baselines are read after the settling frames, so stored money and level that load there do
  // not count as earned.
  const double money = MoneyNow();
  const std::int64_t layers = stats->layersCompleted;
  const int level = LevelNow();
  std::int64_t broken = BrokenNow();

  // Rounds up so a partial step is still played: 61.02 s is 1220.4 steps and becomes 1221. The
  // small subtraction keeps a rounding error just above a whole number from adding a step.
  const auto frames = static_cast<std::int64_t>(std::ceil(seconds / kCatchUpStep - 1e-9));
  // Starts at -1 so that the first percentage is drawn even when it is 0, and so that the closing
  // newline is written only if a bar was.
  int shown = -1;
  for (std::int64_t i = 0; i < frames && !world.QuitRequested(); ++i) {
    if (GameManager* game = GameManager::Instance(); game && game->gameData()) {
      // Away, the turrets go on from level to level as a player tapping through would: the
      // buttons' own events, which the turrets hear too.
      if (game->IsGameOver()) {
        game->_Bus().Publish("BtnClick_Continue", {});
      } else if (!game->IsGameStarted()) {
        game->_Bus().Publish("BtnClick_Play", {});
      }
    }
    world.Step(static_cast<float>(kCatchUpStep));
    // A new level starts with none broken.
    const std::int64_t now = BrokenNow();
    // When a level change drops the count from 40 to 0, the difference of -40 adds nothing and
    // counting resumes from 0.
    report.minesBroken += std::max<std::int64_t>(0, now - broken);
    broken = now;
    if (onStep) onStep(static_cast<double>(i + 1) / static_cast<double>(frames));
    if (progress) {
      const auto percent = static_cast<int>((i + 1) * 100 / frames);
      // Draws only when the whole percentage changes: eight hours are 576000 steps but at most 101
      // draws.
      if (percent != shown) DrawBar(*progress, shown = percent);
    }
  }
  if (progress && shown >= 0) *progress << '\n';
  report.money = MoneyNow() - money;
  report.layersCompleted = stats->layersCompleted - layers;
  report.levelsWon = LevelNow() - level;
  return report;
}

// Rounds to whole seconds before choosing the unit, so 59.6 reads "1 min" and not "60 s". Leftover
// seconds are dropped: 119 reads "1 min" and 7380 reads "2 h 03 min".
std::string AwayText(double seconds) {
  const auto total = static_cast<std::int64_t>(std::llround(seconds));
  if (total >= 3600) return fmt::format("{} h {:02d} min", total / 3600, static_cast<int>(total % 3600 / 60));
  if (total >= 60) return fmt::format("{} min", total / 60);
  return fmt::format("{} s", total);
}

}  // namespace app
