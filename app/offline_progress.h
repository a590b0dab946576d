#pragma once
// Making up for the time the player was away: the real game is played fast for that time,
// with nothing drawn and no input, and what it earned is told afterwards. Played fast, a shot
// is resolved by a ray against the blocks as it is fired (game/lasers/instant_shots.h)
// instead of flying, and no effect, floating text or sound is made.

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "platform/world.h"

namespace app {

/// Shorter absences are not made up for.
inline constexpr double kMinAwaySeconds = 60.0;
/// Longer ones count as this long.
inline constexpr double kMaxAwaySeconds = 8.0 * 3600.0;
/// Game seconds per frame while catching up: long enough to be quick, short enough that the
/// turrets' bursts stay under their per-frame bound and level changes come on time.
inline constexpr double kCatchUpStep = 0.05;

struct AwayReport {
  double seconds = 0.0;
  double money = 0.0;
  std::int64_t minesBroken = 0;
  std::int64_t layersCompleted = 0;
  std::int64_t levelsWon = 0;
};

/// How long to make up for: `forced` when given, else the time since `lastSeen` by `now`;
/// none for a first launch, an absence of a minute or less, or a clock that is behind the
/// last-seen time (said in one console line). Capped at kMaxAwaySeconds.
std::optional<double> SecondsToCatchUp(engine::World& world, std::int64_t lastSeen, std::int64_t now,
                                       std::optional<double> forced);

/// Plays `seconds` of the loaded game in steps of kCatchUpStep: starts the level when it waits
/// for Play, goes on to the next level after a win, feeds no input. `progress`, when given,
/// gets a bar that fills as it goes; `onStep`, when given, hears the share done after each
/// step.
AwayReport CatchUp(engine::World& world, double seconds, std::ostream* progress,
                   const std::function<void(double)>& onStep = {});

/// "2 h 03 min", "5 min", "45 s".
std::string AwayText(double seconds);

}  // namespace app
