#pragma once
// A press, a path and a release of the primary pointer, fed one frame at a time: the input
// scripts and the autoplayer drive the game through the same touches a person makes.

#include <cstdint>

#include <glm/vec2.hpp>

namespace engine {
class Input;
}

namespace app {

/// A line from `from` to `to`, or with a radius a circle round `centre`, over `moves` frames.
struct PointerGesture {
  glm::vec2 from{0}, to{0}, centre{0};
  float radius = 0, turns = 0;
  /// Angle of the circle's first point, in radians from +x.
  double phase = 0;
  /// The press lands on the centre before the circle starts (a joystick swing).
  bool pressAtCentre = false;
  std::int64_t moves = 0;
  std::int64_t frame = 0;

  /// The point at `t` in [0, 1] of the path.
  glm::vec2 At(double t) const;
  /// Feeds this frame's pointer state into `input` and remembers it in `last`; true once the
  /// release has been fed, and the gesture is over.
  bool Feed(engine::Input& input, glm::vec2& last);
};

}  // namespace app
