#pragma once
// Timed input steps for headless runs, in pixels of the 540x960 reference screen:
//   [{"at":0.5,"click":"btn_Play"}, {"at":1,"tap":[270,480]}, {"at":2,"swipe":"up"},
//    {"at":3,"drag":{"from":[100,100],"to":[300,100],"seconds":0.3}},
//    {"at":4,"circle":{"around":"Joystick","radius":120,"turns":3,"seconds":1.5}},
//    {"at":5,"key":"F9"}]
// Steps become pointer and key input through the same input state a window feeds.
// Every number is finite and bounded: times and durations within a day, pixels within
// kMaxPixels of the screen's origin, circle turns up to kMaxTurns.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "app/pointer_gesture.h"
#include "platform/input.h"

namespace engine {
class World;
}

namespace app {

/// Longest time of a step or a gesture, in seconds.
inline constexpr double kMaxScriptSeconds = 86400.0;
/// Largest distance of a point or a radius from the screen's origin, in pixels.
inline constexpr double kMaxPixels = 100000.0;
inline constexpr double kMaxTurns = 10000.0;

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

/// At most the first `limit` characters of `name`, marked when cut; for error messages.
std::string ShortName(const std::string& name, std::size_t limit = 80);

/// A parsed script, or the error that names the failing step.
struct ParsedScript {
  std::vector<InputStep> steps;
  std::string error;
  bool ok() const { return error.empty(); }
};

ParsedScript ParseInputScript(const std::string& text, const std::string& fileName);

/// The largest script read: some hundred thousand steps.
inline constexpr std::size_t kMaxScriptBytes = std::size_t{4} << 20;

/// Reads and parses the script at `path` into `steps`; false after writing the reason
/// (not a regular file, too large, unreadable, the failing step) to `err`.
bool LoadInputScript(const std::filesystem::path& path, std::vector<InputStep>& steps, std::ostream& err);

/// Where a click on the object `name` presses, in pixels from the bottom left: a UI
/// rectangle's centre, or the screen projection of a world object's tap point. Else why not
/// ("is missing or inactive", ...).
std::variant<glm::vec2, std::string> ClickPoint(engine::World& world, const std::string& name);

/// Turns steps into per-frame input. A gesture that starts while another is still held
/// waits for it to finish. A gesture's points are made frame by frame as it plays.
class InputScriptPlayer {
 public:
  explicit InputScriptPlayer(std::vector<InputStep> steps) : _steps(std::move(steps)) {}

  /// Feeds the input of the frame that starts at `time` seconds. Returns an error (naming
  /// the step) when a step cannot be played, e.g. its object is missing or inactive.
  std::optional<std::string> Feed(engine::World& world, double time, double frameSeconds);

 private:
  // Frame 0 presses at the start, frames 1..moves move along, the last releases at the end.
  std::optional<std::string> Begin(engine::World& world, const InputStep& step, double frameSeconds);

  std::vector<InputStep> _steps;
  std::size_t _next = 0;
  std::optional<PointerGesture> _gesture;
  glm::vec2 _lastPosition{0};
};

}  // namespace app
