#pragma once
// How the world is being played, when not as in a window. Two separate things:
// - `unseen`: nothing is drawn or heard (a headless run, or the catch-up), so the effects, the
//   floating texts and the tweens that only move what is drawn are skipped, and the blocks'
//   health labels and sizes are written only when a fast play ends (never in a headless
//   run). Effects draw from their own random stream and feed nothing back, so skipping them
//   changes no game result.
// - `instant`: the time away is played fast (FastForwardScope, game/lasers/instant_shots.h):
//   shots are resolved at once instead of flying, and the money shown stands still until it
//   ends. It implies `unseen`.
// Game state and its events go on as in play either way.

#include "platform/world_service.h"

namespace engine {
class World;
}

namespace Game {

class FastForward : public engine::WorldService {
 public:
  explicit FastForward(engine::World&) {}
  void RunStage(engine::FrameStage) override {}

  bool unseen = false;
  bool instant = false;
  /// True when `flag` is there and nothing is seen or heard.
  static bool Unseen(const FastForward* flag) { return flag && (flag->unseen || flag->instant); }
  /// True when `flag` is there and shots are resolved at once.
  static bool Instant(const FastForward* flag) { return flag && flag->instant; }
};

}  // namespace Game
