#pragma once
// Timed input steps for headless runs, in pixels of the 540x960 reference screen:
//   [{"at":0.5,"click":"btn_Play"}, {"at":1,"tap":[270,480]}, {"at":2,"swipe":"up"},
//    {"at":3,"drag":{"from":[100,100],"to":[300,100],"seconds":0.3}},
//    {"at":4,"circle":{"around":"Joystick","radius":120,"turns":3,"seconds":1.5}},
//    {"at":5,"key":"F9"}]
// Steps become pointer and key input through the same input state a window feeds.

#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input.h"

namespace engine {
class World;
}

namespace app {

struct InputStep {
  enum class Kind { Click, Tap, Swipe, Drag, Circle, Key };
  int index = 0;
  double at = 0.0;
  Kind kind = Kind::Tap;
  std::string target;          // click: object; circle: object around which to turn
  glm::vec2 from{0}, to{0};    // tap: from; drag: from -> to
  bool up = true;              // swipe direction
  float radius = 0, turns = 0; // circle
  double seconds = 0.0;        // drag, circle
  engine::Key key = engine::Key::None;
};

/// A parsed script, or the error that names the failing step.
struct ParsedScript {
  std::vector<InputStep> steps;
  std::string error;
  bool ok() const { return error.empty(); }
};

ParsedScript ParseInputScript(const std::string& text, const std::string& fileName);

/// Turns steps into per-frame input. A gesture that starts while another is still held
/// waits for it to finish.
class InputScriptPlayer {
 public:
  explicit InputScriptPlayer(std::vector<InputStep> steps) : _steps(std::move(steps)) {}

  /// Feeds the input of the frame that starts at `time` seconds. Returns an error (naming
  /// the step) when a step cannot be played, e.g. its object is missing or inactive.
  std::optional<std::string> Feed(engine::World& world, double time, double frameSeconds);

 private:
  struct PointerFrame {
    bool pressed;
    glm::vec2 position;
  };
  std::optional<std::string> Begin(engine::World& world, const InputStep& step, double frameSeconds);

  std::vector<InputStep> _steps;
  std::size_t _next = 0;
  std::deque<PointerFrame> _frames;
  glm::vec2 _lastPosition{0};
};

}  // namespace app
