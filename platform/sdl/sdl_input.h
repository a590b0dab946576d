#pragma once
// Turns SDL mouse, finger and key events into the engine's input state: one pointer stream
// (a touch also arrives from SDL as a mouse event, which is dropped), the first finger as
// the primary pointer, and keys.

#include <optional>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "platform/input.h"
#include "platform/pointer_stream.h"
#include "platform/screen_size.h"

namespace engine {

/// SDL's key to ours; empty for keys the engine has no name for.
std::optional<Key> KeyFromSdl(SDL_Keycode key);

/// Collects the events of one frame and feeds them to `Input` at its end.
class SdlInput {
 public:
  /// Applies one event. `windowSize` is in SDL window units, `drawable` in pixels; positions
  /// are fed in pixels with the origin bottom-left.
  void Handle(const SDL_Event& event, Input& input, glm::ivec2 windowSize, ScreenSize drawable);
  /// Feeds the pointer and the touch count gathered since the last call.
  void Flush(Input& input) { _pointer.Flush(input); }

 private:
  PointerStream _pointer;
};

}  // namespace engine
