/*
 * Translates SDL events one at a time into key states and pointer positions. Keys go to Input at
 * once, while mouse and finger events gather in _pointer until Flush hands them over, so Flush
 * belongs after the frame's last event. Mouse and finger positions both end up in drawable pixels
 * with y pointing up.
 */
#include "platform/sdl/sdl_input.h"

#include <algorithm>

namespace engine {

std::optional<Key> KeyFromSdl(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: return Key::Enter;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_s: return Key::S;
    default: break;
  }
  // SDL numbers F1 to F12 consecutively, so the offset carries over: F3 is SDLK_F1 + 2 and becomes
  // Key::F1 + 2. Key must keep these twelve in the same unbroken order.
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    return static_cast<Key>(static_cast<int>(Key::F1) + static_cast<int>(key - SDLK_F1));
  }
  return std::nullopt;
}

void SdlInput::Handle(const SDL_Event& event, Input& input, glm::ivec2 windowSize, ScreenSize drawable) {
  // The floor of 1 avoids dividing by zero when the window reports no size.
  const glm::vec2 scale{static_cast<float>(drawable.width) / static_cast<float>(std::max(windowSize.x, 1)),
                        static_cast<float>(drawable.height) / static_cast<float>(std::max(windowSize.y, 1))};
  // The half moves the point to the middle of its window unit. In a 540×960 window with a
  // 1080×1920 drawable, a click at (0, 0) becomes (1, 1919).
  const auto fromWindow = [&](int x, int y) {
    return glm::vec2((static_cast<float>(x) + 0.5f) * scale.x,
                     static_cast<float>(drawable.height) - (static_cast<float>(y) + 0.5f) * scale.y);
  };
  // SDL reports fingers as fractions of the window with y down, so the window size plays no part:
  // y 0.25 on a drawable 1920 high becomes 1440.
  const auto fromFinger = [&](float x, float y) {
    return glm::vec2(x * static_cast<float>(drawable.width), (1.0f - y) * static_cast<float>(drawable.height));
  };

  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // A touch is read from its finger events.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      if (event.type == SDL_MOUSEBUTTONDOWN) _pointer.MouseDown(fromWindow(event.button.x, event.button.y));
      else _pointer.MouseUp(fromWindow(event.button.x, event.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      _pointer.MouseMove(fromWindow(event.motion.x, event.motion.y));
      break;
    case SDL_FINGERDOWN:
      _pointer.FingerDown(event.tfinger.fingerId, fromFinger(event.tfinger.x, event.tfinger.y),
                          input.MultiTouchEnabled());
      break;
    case SDL_FINGERMOTION:
      _pointer.FingerMove(event.tfinger.fingerId, fromFinger(event.tfinger.x, event.tfinger.y));
      break;
    case SDL_FINGERUP:
      _pointer.FingerUp(event.tfinger.fingerId, fromFinger(event.tfinger.x, event.tfinger.y));
      break;
    case SDL_KEYDOWN:
      // Auto-repeat is dropped, or a held key would count as pressed again and again.
      if (event.key.repeat) break;
      if (std::optional<Key> key = KeyFromSdl(event.key.keysym.sym)) {
        // The tap makes a press and release within one frame still count as a press.
        input.FeedKeyDown(*key);
        input.FeedKey(*key, true);
      }
      break;
    case SDL_KEYUP:
      if (std::optional<Key> key = KeyFromSdl(event.key.keysym.sym)) input.FeedKey(*key, false);
      break;
    default:
      break;
  }
}

}  // namespace engine
