#pragma once
// The one pointer stream every front end feeds: mouse buttons and fingers become a single
// pressed/position pair per frame. The first finger down is the pointer; while any finger is
// down the mouse is ignored (browsers and SDL both send mouse events made up from touches).

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/input.h"

namespace engine {

/// Collects one frame's pointer events (positions in pixels, origin bottom-left) and feeds
/// them to `Input` at its end.
class PointerStream {
 public:
  PointerStream() { _fingers.reserve(10); }

  void MouseDown(glm::vec2 position);
  void MouseUp(glm::vec2 position);
  void MouseMove(glm::vec2 position);
  /// With multi-touch off a second finger is not seen at all.
  void FingerDown(std::int64_t finger, glm::vec2 position, bool multiTouch);
  void FingerMove(std::int64_t finger, glm::vec2 position);
  /// Also for a cancelled touch: the press ends where the finger was last.
  void FingerUp(std::int64_t finger, glm::vec2 position);
  bool FingerIsDown() const { return !_fingers.empty(); }

  /// Feeds the pointer and the touch count gathered since the last call.
  void Flush(Input& input);

 private:
  void Press(glm::vec2 position);
  void Release(glm::vec2 position);

  bool _pressed = false;
  glm::vec2 _position{0.0f};
  // A press shows where it went down, so it is hit-tested there; moves made after it in the
  // same frame show in the next one. A press and its release within one frame: the press
  // shows this frame, the release the next.
  glm::vec2 _pressPosition{0.0f};
  bool _pressedThisFrame = false;
  bool _releaseDeferred = false;
  std::optional<std::int64_t> _primaryFinger;
  std::vector<std::int64_t> _fingers;  // every finger down, oldest first
};

}  // namespace engine
