#include "app/input_script.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace app {

namespace {

constexpr float kSwipePixels = 400.0f;
constexpr double kSwipeSeconds = 0.2;

// The number under `name`, `fallback` when absent, empty when it is not a number.
std::optional<double> ReadNumber(const nlohmann::json& object, const char* name, double fallback) {
  if (!object.contains(name)) return fallback;
  if (!object[name].is_number()) return std::nullopt;
  return object[name].get<double>();
}

bool ReadPoint(const nlohmann::json& value, glm::vec2& out) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
  out = {value[0].get<float>(), value[1].get<float>()};
  return true;
}

std::string ParseStep(const nlohmann::json& json, InputStep& step) {
  if (!json.is_object()) return "a step is an object";
  if (!json.contains("at") || !json["at"].is_number() || json["at"].get<double>() < 0) {
    return "\"at\" must be a number of seconds, 0 or more";
  }
  step.at = json["at"].get<double>();
  int kinds = 0;
  for (const char* name : {"click", "tap", "swipe", "drag", "circle", "key"}) kinds += json.contains(name) ? 1 : 0;
  if (kinds != 1) return "a step has exactly one of click, tap, swipe, drag, circle, key";

  if (json.contains("click")) {
    if (!json["click"].is_string() || json["click"].get<std::string>().empty()) return "\"click\" must name an object";
    step.kind = InputStep::Kind::Click;
    step.target = json["click"].get<std::string>();
  } else if (json.contains("tap")) {
    step.kind = InputStep::Kind::Tap;
    if (!ReadPoint(json["tap"], step.from)) return "\"tap\" must be [x, y]";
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
      return "\"drag\" needs \"from\": [x, y] and \"to\": [x, y]";
    }
    std::optional<double> seconds = ReadNumber(drag, "seconds", 0.3);
    if (!seconds || *seconds <= 0) return "\"drag.seconds\" must be a number more than 0";
    step.seconds = *seconds;
  } else if (json.contains("circle")) {
    step.kind = InputStep::Kind::Circle;
    const auto& circle = json["circle"];
    if (!circle.is_object() || !circle.contains("around") || !circle["around"].is_string()) {
      return "\"circle\" needs \"around\": an object name";
    }
    step.target = circle["around"].get<std::string>();
    std::optional<double> radius = ReadNumber(circle, "radius", 120.0);
    std::optional<double> turns = ReadNumber(circle, "turns", 1.0);
    std::optional<double> seconds = ReadNumber(circle, "seconds", 1.0);
    if (!radius || !turns || !seconds || *radius <= 0 || *turns <= 0 || *seconds <= 0) {
      return "\"circle\" radius, turns and seconds must be numbers more than 0";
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

ParsedScript ParseInputScript(const std::string& text, const std::string& fileName) {
  ParsedScript script;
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
    step.index = static_cast<int>(i);
    if (std::string problem = ParseStep(json[i], step); !problem.empty()) {
      script.error = fmt::format("{}: step {}: {}", fileName, i, problem);
      script.steps.clear();
      return script;
    }
    script.steps.push_back(std::move(step));
  }
  std::stable_sort(script.steps.begin(), script.steps.end(),
                   [](const InputStep& a, const InputStep& b) { return a.at < b.at; });
  return script;
}

std::optional<std::string> InputScriptPlayer::Begin(engine::World& world, const InputStep& step, double frameSeconds) {
  auto centreOf = [&](const std::string& name) -> std::optional<glm::vec2> {
    engine::GameObject* object = world.Find(name);
    if (!object) return std::nullopt;  // Find sees active objects only
    auto* rect = object->GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    return rect->ScreenRect().Center();
  };
  auto frames = [&](double seconds) { return std::max(1, static_cast<int>(std::ceil(seconds / frameSeconds - 1e-9))); };
  auto track = [&](glm::vec2 from, auto&& at, int count) {
    _frames.push_back({true, from});
    for (int i = 1; i <= count; ++i) _frames.push_back({true, at(static_cast<float>(i) / static_cast<float>(count))});
    _frames.push_back({false, at(1.0f)});
  };

  switch (step.kind) {
    case InputStep::Kind::Key:
      world.input().FeedKeyDown(step.key);
      return std::nullopt;
    case InputStep::Kind::Click: {
      std::optional<glm::vec2> centre = centreOf(step.target);
      if (!centre) {
        return fmt::format("input step {}: \"{}\" is missing, inactive or not on screen", step.index, step.target);
      }
      _frames.push_back({true, *centre});
      _frames.push_back({false, *centre});
      return std::nullopt;
    }
    case InputStep::Kind::Tap:
      _frames.push_back({true, step.from});
      _frames.push_back({false, step.from});
      return std::nullopt;
    case InputStep::Kind::Swipe: {
      const engine::ScreenSize screen = world.screenSize();
      const glm::vec2 size{static_cast<float>(screen.width), static_cast<float>(screen.height)};
      glm::vec2 from{size.x * 0.5f, size.y * 0.5f - (step.up ? 1.0f : -1.0f) * kSwipePixels * 0.5f};
      glm::vec2 to = from + glm::vec2(0, step.up ? kSwipePixels : -kSwipePixels);
      track(from, [&](float t) { return from + (to - from) * t; }, frames(kSwipeSeconds));
      return std::nullopt;
    }
    case InputStep::Kind::Drag:
      track(step.from, [&](float t) { return step.from + (step.to - step.from) * t; }, frames(step.seconds));
      return std::nullopt;
    case InputStep::Kind::Circle: {
      std::optional<glm::vec2> centre = centreOf(step.target);
      if (!centre) {
        return fmt::format("input step {}: \"{}\" is missing, inactive or not on screen", step.index, step.target);
      }
      glm::vec2 c = *centre;
      float radius = step.radius, turns = step.turns;
      auto at = [c, radius, turns](float t) {
        float angle = t * turns * glm::two_pi<float>();
        return c + radius * glm::vec2(std::cos(angle), std::sin(angle));
      };
      track(at(0.0f), at, frames(step.seconds));
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::string> InputScriptPlayer::Feed(engine::World& world, double time, double frameSeconds) {
  // Gestures queue behind one another; keys act on the frame their time comes.
  while (_next < _steps.size() && _steps[_next].at <= time + 1e-9) {
    const InputStep& step = _steps[_next];
    if (step.kind != InputStep::Kind::Key && !_frames.empty()) break;
    ++_next;
    if (auto error = Begin(world, step, frameSeconds)) return error;
  }
  if (!_frames.empty()) {
    PointerFrame frame = _frames.front();
    _frames.pop_front();
    _lastPosition = frame.position;
    world.input().FeedPointer(frame.pressed, frame.position);
  } else {
    world.input().FeedPointer(false, _lastPosition);
  }
  return std::nullopt;
}

}  // namespace app
