/*
 * Merges mouse and finger events into one pointer that is handed to Input once per frame. Events
 * only update the held state and position, through Press and Release; Flush then reports them and
 * clears the per-frame press mark. Any finger down shuts the mouse out.
 */
#include "platform/pointer_stream.h"

#include <algorithm>

namespace engine {

void PointerStream::Press(glm::vec2 position) {
  _position = position;
  if (_pressed) return;
  _pressed = true;
  _pressedThisFrame = true;
  _pressPosition = position;
}

void PointerStream::Release(glm::vec2 position) {
  _position = position;
  if (!_pressed) return;
  _pressed = false;
  // Flush has not shown this press yet, so without the mark a quick tap would vanish.
  if (_pressedThisFrame) _releaseDeferred = true;
}

void PointerStream::MouseDown(glm::vec2 position) {
  if (_fingers.empty()) Press(position);
}

void PointerStream::MouseUp(glm::vec2 position) {
  if (_fingers.empty()) Release(position);
}

void PointerStream::MouseMove(glm::vec2 position) {
  if (_fingers.empty()) _position = position;
}

void PointerStream::FingerDown(std::int64_t finger, glm::vec2 position, bool multiTouch) {
  if (!multiTouch && !_fingers.empty()) return;
  _fingers.push_back(finger);
  // A finger already down is not promoted when the primary one lifts; the next to land takes over.
  if (!_primaryFinger && !_pressed) {
    _primaryFinger = finger;
    Press(position);
  }
}

void PointerStream::FingerMove(std::int64_t finger, glm::vec2 position) {
  if (_primaryFinger == finger) _position = position;
}

void PointerStream::FingerUp(std::int64_t finger, glm::vec2 position) {
  auto it = std::find(_fingers.begin(), _fingers.end(), finger);
  if (it == _fingers.end()) return;
  _fingers.erase(it);
  if (_primaryFinger == finger) {
    _primaryFinger.reset();
    Release(position);
  }
}

void PointerStream::Flush(Input& input) {
  if (_releaseDeferred && !_pressedThisFrame) {
    // Last frame showed a press that had already ended; it ends now.
    _releaseDeferred = false;
  }
  const bool pressed = _pressed || (_pressedThisFrame && _releaseDeferred);
  input.FeedPointer(pressed, _pressedThisFrame ? _pressPosition : _position);
  // With no finger down, a held mouse counts as one touch, and so does a tap whose release is
  // deferred.
  input.FeedTouchCount(_fingers.empty() ? (pressed ? 1 : 0) : static_cast<int>(_fingers.size()));
  _pressedThisFrame = false;
}

}  // namespace engine
