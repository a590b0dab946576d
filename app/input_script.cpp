/*
 * Turns a JSON list into steps sorted by time, then plays them into a world's input as pointer
 * gestures and key presses. Parsing checks every range and gives up the whole script at the first
 * problem, so the player can rely on the bounds. Feed runs once a frame, before the world steps:
 * it takes the steps that are due, Begin turns each into a key press or a gesture in screen
 * pixels, and the one current gesture is advanced until it reports its end. Object names are
 * looked up only when their step begins.
 */
#include "app/input_script.h"

#include <cmath>
#include <string_view>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "game/lasers/unlock_laser_canvas_actor.h"
#include "platform/file_read.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace app {

namespace {

constexpr float kScriptSwipePixels = 400.0f;
constexpr double kScriptSwipeSeconds = 0.2;

// The number under `name`, `fallback` when absent, empty when it is not a number in (0, max].
std::optional<double> ReadPositive(const nlohmann::json& object, const char* name, double fallback, double max) {
  // Only an absent name takes the fallback; a null or a string in its place is an error. The test
  // must also come before the lookup, because indexing a const JSON object by a name it lacks is
  // undefined.
  if (!object.contains(name)) return fallback;
  if (!object[name].is_number()) return std::nullopt;
  double value = object[name].get<double>();
  if (!std::isfinite(value) || value <= 0 || value > max) return std::nullopt;
  return value;
}

// The range runs both ways from zero, so negative coordinates are accepted.
bool InPixelRange(double v) { return std::isfinite(v) && std::abs(v) <= kMaxPixels; }

bool ReadPoint(const nlohmann::json& value, glm::vec2& out) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
  double x = value[0].get<double>(), y = value[1].get<double>();
  // Checked as doubles, before narrowing, since a number such as 1e300 does not fit a float. `out`
  // is written only when both coordinates pass.
  if (!InPixelRange(x) || !InPixelRange(y)) return false;
  out = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}

const std::string kPointRule = fmt::format("[x, y] with each within {} pixels", kMaxPixels);

// Returns the problem as text, or an empty string when the step is good. On a problem `step` may
// be half filled, and the caller drops it.
std::string ParseStep(const nlohmann::json& json, InputStep& step) {
  if (!json.is_object()) return "a step is an object";
  // The order matters: presence, then type, then value, because reading a non-number as a double
  // throws.
  if (!json.contains("at") || !json["at"].is_number() || !std::isfinite(json["at"].get<double>()) ||
      json["at"].get<double>() < 0 || json["at"].get<double>() > kMaxScriptSeconds) {
    return fmt::format("\"at\" must be a number of seconds from 0 to {}", kMaxScriptSeconds);
  }
  step.at = json["at"].get<double>();
  int kinds = 0;
  // Counting catches both mistakes with one test: a step with "tap" and "key" counts 2, one with
  // only "at" counts 0. Other names in the step are not looked at.
  for (const char* name : {"click", "tap", "swipe", "drag", "circle", "key"}) kinds += json.contains(name) ? 1 : 0;
  if (kinds != 1) return "a step has exactly one of click, tap, swipe, drag, circle, key";

  if (json.contains("click")) {
    if (!json["click"].is_string() || json["click"].get<std::string>().empty()) return "\"click\" must name an object";
    step.kind = InputStep::Kind::Click;
    step.target = json["click"].get<std::string>();
  } else if (json.contains("tap")) {
    step.kind = InputStep::Kind::Tap;
    if (!ReadPoint(json["tap"], step.from)) return "\"tap\" must be " + kPointRule;
  } else if (json.contains("swipe")) {
    step.kind = InputStep::Kind::Swipe;
    std::string direction = json["swipe"].is_string() ? json["swipe"].get<std::string>() : "";
    if (direction != "up" && direction != "down") return "\"swipe\" must be \"up\" or \"down\"";
    step.up = direction == "up";
  } else if (json.contains("drag")) {
    step.kind = InputStep::Kind::Drag;
    const auto& drag = json["drag"];
    if (!drag.is_object() || !drag.contains("from") || !drag.contains("to") || !ReadPoint(drag["from"], step.from) ||
        !ReadPoint(drag["to"], step.to)) {
      return "\"drag\" needs \"from\" and \"to\", each " + kPointRule;
    }
    // A drag without "seconds" takes 0.3 s.
    std::optional<double> seconds = ReadPositive(drag, "seconds", 0.3, kMaxScriptSeconds);
    if (!seconds) return fmt::format("\"drag.seconds\" must be a number more than 0 and at most {}", kMaxScriptSeconds);
    step.seconds = *seconds;
  } else if (json.contains("circle")) {
    step.kind = InputStep::Kind::Circle;
    const auto& circle = json["circle"];
    if (!circle.is_object() || !circle.contains("around") || !circle["around"].is_string()) {
      return "\"circle\" needs \"around\": an object name";
    }
    step.target = circle["around"].get<std::string>();
    // Each part may be left out: a circle with only "around" makes one turn at 120 pixels in 1
    // second. All three are read before the test, so one message can cover them.
    std::optional<double> radius = ReadPositive(circle, "radius", 120.0, kMaxPixels);
    std::optional<double> turns = ReadPositive(circle, "turns", 1.0, kMaxTurns);
    std::optional<double> seconds = ReadPositive(circle, "seconds", 1.0, kMaxScriptSeconds);
    if (!radius || !turns || !seconds) {
      return fmt::format("\"circle\" needs radius in (0, {}], turns in (0, {}] and seconds in (0, {}]", kMaxPixels,
                         kMaxTurns, kMaxScriptSeconds);
    }
    step.radius = static_cast<float>(*radius);
    step.turns = static_cast<float>(*turns);
    step.seconds = *seconds;
  } else {
    step.kind = InputStep::Kind::Key;
    std::optional<engine::Key> key = json["key"].is_string() ? engine::KeyFromName(json["key"].get<std::string>()) : std::nullopt;
    if (!key) return "\"key\" must name a key such as \"F9\"";
    step.key = *key;
  }
  return {};
}

}  // namespace

bool LoadInputScript(const std::filesystem::path& path, std::vector<InputStep>& steps, std::ostream& err) {
  std::string problem;
  // The size limit applies to the read itself, so an oversized file never reaches the parser.
  std::optional<std::string> text = engine::ReadRegularFile(path, problem, kMaxScriptBytes);
  if (!text) {
    err << "error: input script " << ShortName(path.string()) << ' ' << problem << '\n';
    return false;
  }
  ParsedScript script = ParseInputScript(*text, path.string());
  if (!script.ok()) {
    err << "error: " << script.error << '\n';
    return false;
  }
  // Reached only on success; after a failure the caller's list is as it was.
  steps = std::move(script.steps);
  return true;
}

// The limit counts bytes and leaves out the dots, so a cut name is three longer than `limit`:
// "abcdefgh" with a limit of 5 gives "abcde...".
std::string ShortName(const std::string& name, std::size_t limit) {
  if (name.size() <= limit) return name;
  return name.substr(0, limit) + "...";
}

ParsedScript ParseInputScript(const std::string& text, const std::string& fullName) {
  ParsedScript script;
  const std::string fileName = ShortName(fullName);
  // The last argument turns exceptions off, so bad text comes back as a discarded value, tested
  // next.
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    script.error = fmt::format("{}: not valid JSON", fileName);
    return script;
  }
  if (!json.is_array()) {
    script.error = fmt::format("{}: the script must be a JSON list of steps", fileName);
    return script;
  }
  for (std::size_t i = 0; i < json.size(); ++i) {
    InputStep step;
    // The place in the file, counted from 0. It stays with the step through the sort, so a problem
    // during play names the same step as one found while parsing.
    step.index = static_cast<int>(i);
    if (std::string problem = ParseStep(json[i], step); !problem.empty()) {
      script.error = fmt::format("{}: step {}: {}", fileName, i, problem);
      // Steps already read are dropped, so a faulty script cannot be played in part.
      script.steps.clear();
      return script;
    }
    script.steps.push_back(std::move(step));
  }
  // Feed stops at the first step that is not yet due, so the list must be in time order. The
  // stable sort keeps steps with equal times in the order they were written.
  std::stable_sort(script.steps.begin(), script.steps.end(),
                   [](const InputStep& a, const InputStep& b) { return a.at < b.at; });
  return script;
}

namespace {

// Where a thumb presses a world object: its tap target, the collider its turret's unlock
// canvas casts its ray at; else its own collider; else its origin.
glm::vec3 TapPoint(const engine::GameObject& object) {
  const engine::Collider* target = nullptr;
  if (const auto* unlock = object.GetComponent<Game::Scripts::Actors::Laser::UnlockLaserCanvasActor>()) {
    // Looks at direct children only and takes the first enabled collider on a layer that the
    // unlock canvas's mask contains.
    for (const engine::Transform* child : object.transform().Children()) {
      const engine::Collider* collider = child->gameObject().GetComponent<engine::Collider>();
      if (collider && collider->enabled() && unlock->layerMask.Contains(child->gameObject().Layer())) {
        target = collider;
        break;
      }
    }
  }
  if (!target) target = object.GetComponent<engine::Collider>();
  if (!target) return object.transform().Position();
  // Box and sphere centres are in the collider's local space and may be off its origin, so they go
  // through its transform; another kind of collider uses the origin itself.
  glm::vec3 centre{0.0f};
  if (const auto* box = dynamic_cast<const engine::BoxCollider*>(target)) centre = box->center;
  if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(target)) centre = sphere->center;
  return target->transform().TransformPoint(centre);
}

}  // namespace

// Gives a point in screen pixels, or the end of a sentence that the caller starts with the
// object's name.
std::variant<glm::vec2, std::string> ClickPoint(engine::World& world, const std::string& name) {
  const engine::ScreenSize screen = world.screenSize();
  const glm::vec2 size{static_cast<float>(screen.width), static_cast<float>(screen.height)};
  engine::GameObject* object = world.Find(name);
  if (!object) return std::string("is missing or inactive");  // Find sees active objects only
  const auto* rect = object->GetComponent<engine::RectTransform>();
  const auto* canvas = object->GetComponentInParent<engine::Canvas>();
  // An element on a screen-space canvas already has its place in pixels, so it needs no camera.
  if (rect && canvas && canvas->IsScreenSpace()) return rect->ScreenRect().Center();
  const engine::Camera* camera = engine::Camera::Main(world);
  if (!camera) return std::string("is a world object, and there is no main camera to see it");
  const glm::vec3 p = camera->WorldToScreenPoint(TapPoint(*object), screen);
  // Written as a negation so that a NaN depth is refused too; the bounds test below does the same
  // for x and y.
  if (!(p.z > 0)) return std::string("is behind the camera");
  if (!(p.x >= 0 && p.x <= size.x && p.y >= 0 && p.y <= size.y)) {
    return fmt::format("is off screen, at ({:.0f}, {:.0f})", p.x, p.y);
  }
  return glm::vec2(p.x, p.y);
}

// Starts one step and returns a problem or nothing. Feed calls it for a gesture only when none is
// running, because the assignment at the end replaces the current one.
std::optional<std::string> InputScriptPlayer::Begin(engine::World& world, const InputStep& step, double frameSeconds) {
  const engine::ScreenSize screen = world.screenSize();
  const glm::vec2 size{static_cast<float>(screen.width), static_cast<float>(screen.height)};
  auto problem = [&](std::string_view what) {
    return fmt::format("input step {}: \"{}\" {}", step.index, ShortName(step.target), what);
  };
  auto centreOf = [&](const std::string& name) -> std::variant<glm::vec2, std::string> {
    std::variant<glm::vec2, std::string> point = ClickPoint(world, name);
    if (auto* error = std::get_if<std::string>(&point)) return problem(*error);
    return point;
  };
  // Bounded by the parser: at most a day of frames of at least 0.1 ms.
  auto moves = [&](double seconds) {
    // At least one move, and otherwise enough frames to cover the time: 0.2 s at 60 frames a
    // second is 12. The small subtraction keeps a rounding error from making it 13.
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(seconds / frameSeconds - 1e-9)));
  };

  PointerGesture gesture;
  switch (step.kind) {
    case InputStep::Kind::Key:
      world.input().FeedKeyDown(step.key);
      // Returns before `_gesture` is touched, so a key can be pressed in the middle of a drag.
      return std::nullopt;
    case InputStep::Kind::Click: {
      // The point is found once, as the step begins; a target that moves afterwards is not
      // followed.
      auto centre = centreOf(step.target);
      if (auto* error = std::get_if<std::string>(&centre)) return *error;
      gesture.from = gesture.to = std::get<glm::vec2>(centre);
      break;
    }
    case InputStep::Kind::Tap:
      gesture.from = gesture.to = step.from;
      break;
    case InputStep::Kind::Swipe: {
      // The swipe is centred on the screen and y grows upwards: at 1080 by 1920, "up" goes from
      // (540, 760) to (540, 1160), and "down" goes the other way.
      gesture.from = {size.x * 0.5f, size.y * 0.5f - (step.up ? 1.0f : -1.0f) * kScriptSwipePixels * 0.5f};
      gesture.to = gesture.from + glm::vec2(0, step.up ? kScriptSwipePixels : -kScriptSwipePixels);
      gesture.moves = moves(kScriptSwipeSeconds);
      break;
    }
    case InputStep::Kind::Drag:
      gesture.from = step.from;
      gesture.to = step.to;
      gesture.moves = moves(step.seconds);
      break;
    case InputStep::Kind::Circle: {
      auto centre = centreOf(step.target);
      if (auto* error = std::get_if<std::string>(&centre)) return *error;
      // A thumb presses the stick itself, then swings out to the radius and round.
      gesture.centre = std::get<glm::vec2>(centre);
      gesture.pressAtCentre = true;
      gesture.radius = step.radius;
      gesture.turns = step.turns;
      gesture.moves = moves(step.seconds);
      break;
    }
  }
  _gesture = gesture;
  return std::nullopt;
}

// The small allowance lets a step at exactly a frame's start time run on that frame despite
// rounding. A gesture begun here gets its first input in the same call, and one that ends here
// frees the place for the next call.
std::optional<std::string> InputScriptPlayer::Feed(engine::World& world, double time, double frameSeconds) {
  // Gestures queue behind one another; keys act on the frame their time comes.
  while (_next < _steps.size() && _steps[_next].at <= time + 1e-9) {
    const InputStep& step = _steps[_next];
    // A waiting gesture also holds back the steps behind it, keys included: during a drag from 0
    // to 1 s, a tap at 0.5 s waits for the end, and a key at 0.6 s waits behind the tap. With no
    // tap between them, the key would act on time.
    if (step.kind != InputStep::Kind::Key && _gesture) break;
    // Moved on before Begin, so a step that fails is not tried again.
    ++_next;
    if (auto error = Begin(world, step, frameSeconds)) return error;
  }
  // Between gestures the pointer is left alone: in the window a person may be using it.
  if (_gesture && _gesture->Feed(world.input(), _lastPosition)) _gesture.reset();
  return std::nullopt;
}

}  // namespace app
