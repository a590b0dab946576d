/*
 * Maps keys to names and latches fed input: feeds change only pending fields, which _BeginFrame
 * copies into the state the getters read.
 */
#include "platform/input.h"

#include <array>

namespace engine {

namespace {
// Indexed by enum value, so the order must match Key; a missing name would leave an empty last
// entry.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> kKeyNames = {
    "None", "Escape", "Space", "Enter", "Left", "Right", "Up", "Down", "F1", "F2",
    "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "S"};
}

std::optional<Key> KeyFromName(std::string_view name) {
  // Starts past None, so the text "None" gives nullopt.
  for (std::size_t i = 1; i < kKeyNames.size(); ++i) {
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

std::string_view KeyName(Key key) { return kKeyNames.at(static_cast<std::size_t>(key)); }

void Input::FeedPointer(bool pressed, glm::vec2 position) {
  _nextPressed = pressed;
  _nextPosition = position;
}

void Input::_BeginFrame() {
  _wasPressed = _pressed;
  _pressed = _nextPressed;
  _position = _nextPosition;
  _touchCount = _nextTouchCount.value_or(_pressed ? 1 : 0);
  if (!_multiTouchEnabled && _touchCount > 1) _touchCount = 1;
  _keysWereHeld = _keysHeld;
  // A tap on an unheld key counts as held for one frame, then reports KeyUp.
  _keysHeld = _nextKeysHeld | _nextKeyTaps;
  // A tap is a fresh press even when the key was held the frame before.
  _keysDown = (_keysHeld & ~_keysWereHeld) | _nextKeyTaps;
  _nextKeyTaps.reset();
}

}  // namespace engine
