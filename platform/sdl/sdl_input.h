#pragma once
// Turns SDL mouse, finger and key events into the engine's input state: one pointer stream
// (a touch also arrives from SDL as a mouse event, which is dropped), the first finger as
// the primary pointer, and keys.

#include <cstdint>
#include <optional>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "platform/input.h"
#include "platform/screen_size.h"

namespace engine {

/// SDL's key to ours; empty for keys the engine has no name for.
std::optional<Key> KeyFromSdl(SDL_Keycode key);

/// Collects the events of one frame and feeds them to `Input` at its end.
class SdlInput {
 public:
  SdlInput() { _fingers.reserve(10); }

  /// Applies one event. `windowSize` is in SDL window units, `drawable` in pixels; positions
  /// are fed in pixels with the origin bottom-left.
  void Handle(const SDL_Event& event, Input& input, glm::ivec2 windowSize, ScreenSize drawable);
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
  std::optional<SDL_FingerID> _primaryFinger;
  std::vector<SDL_FingerID> _fingers;  // every finger down, oldest first
};

}  // namespace engine
