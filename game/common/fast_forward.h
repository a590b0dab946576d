#pragma once
// Whether the world is being played fast to make up for the player's absence. Then shots are
// resolved at once instead of flying, and nothing is shown or heard: no effects, no floating
// texts, no tweens for the eye. Game state and its events go on as in play. Turned on by
// FastForwardScope (game/lasers/instant_shots.h).

#include "platform/world_service.h"

namespace engine {
class World;
}

namespace Game {

class FastForward : public engine::WorldService {
 public:
  explicit FastForward(engine::World&) {}
  void RunStage(engine::FrameStage) override {}

  bool on = false;
  /// True when `flag` is there and on.
  static bool On(const FastForward* flag) { return flag && flag->on; }
};

}  // namespace Game
