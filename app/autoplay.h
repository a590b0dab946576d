#pragma once
// A simple player for unattended runs. It plays through the same input as a person: presses
// on the screen positions of named objects (world objects through the camera's projection),
// swipes and joystick swings. Its choices depend only on the game's state and the world's
// random numbers, so a run with the same seed plays the same.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/autoplay_names.h"
#include "app/pointer_gesture.h"
#include "platform/ref.h"

namespace engine {
class World;
}
namespace Game {
class UpgradeMenuActor;
}

namespace app {

class AutoPlayer {
 public:
  /// Feeds the input of the frame that starts at `time` seconds.
  void Feed(engine::World& world, double time, double frameSeconds);

  /// What it has done so far; for the summary and the tests.
  struct Counts {
    std::int64_t clicks = 0, swipes = 0, swings = 0, turretTaps = 0;
  };
  const Counts& counts() const { return _counts; }

 private:
  // One press: down at `from`, along to `to` (or round `centre`) over `moves` frames, up.
  void Decide(engine::World& world, double time, double frameSeconds);
  bool Click(engine::World& world, const char* name);
  bool TapTurret(engine::World& world, int laserId);
  void Swipe(engine::World& world, bool toNext, double frameSeconds);
  bool Swing(engine::World& world, double frameSeconds);

  std::optional<PointerGesture> _gesture;
  glm::vec2 _lastPosition{0};
  double _nextDecision = 0.25;
  double _nextSwing = 4.0;
  Counts _counts;
  std::vector<std::string> _hidden;
  // The named objects it presses, kept: a search of every object was most of a decision.
  NamedObjects _objects;
  // The upgrade buttons, found once rather than by a search of every object per decision.
  std::vector<engine::Ref<Game::UpgradeMenuActor>> _buttons;
  const std::vector<engine::Ref<Game::UpgradeMenuActor>>& Buttons(engine::World& world);
};

}  // namespace app
