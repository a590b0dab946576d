/*
 * Connects a page canvas to the engine: browser callbacks collect input as it arrives, and a
 * per-frame pump hands it to the world. Pointer positions are converted to bottom-left pixels on
 * arrival, using the sizes from the latest resize, while keys wait in a list that keeps their
 * order. The hide notification skips that queue and runs at once. The callbacks hold a raw pointer
 * to the object, so they are registered after the context and sizes exist and removed before the
 * object goes away.
 */
#include "platform/web/web_canvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/gl_api.h"
#include "platform/world.h"

namespace engine {

// Letters arrive as typed, so S is matched in both cases to work with Shift or Caps Lock. A lone
// "F" is the letter and never reaches the function-key lookup.
std::optional<Key> KeyFromDom(std::string_view key) {
  if (key == "Escape") return Key::Escape;
  if (key == " ") return Key::Space;
  if (key == "Enter") return Key::Enter;
  if (key == "ArrowLeft") return Key::Left;
  if (key == "ArrowRight") return Key::Right;
  if (key == "ArrowUp") return Key::Up;
  if (key == "ArrowDown") return Key::Down;
  if (key == "s" || key == "S") return Key::S;
  // The function keys are named as the DOM names them: "F1".."F12".
  if (key.starts_with('F') && key.size() > 1) return KeyFromName(key);
  return std::nullopt;
}

// On failure `error` is filled and null returned before any callback is registered; on success
// `error` is left untouched.
std::unique_ptr<WebCanvas> WebCanvas::Open(const std::string& selector, std::string& error) {
  std::unique_ptr<WebCanvas> canvas(new WebCanvas());
  canvas->_selector = selector;
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.depth = EM_TRUE;
  attributes.antialias = EM_FALSE;
  // Not kept after it is shown, and opaque: the page then neither copies the drawing buffer
  // every frame nor blends it over the page. A screenshot reads the composited page instead.
  attributes.preserveDrawingBuffer = EM_FALSE;
  attributes.alpha = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector.c_str(), &attributes);
  if (context <= 0) {
    error = "this browser cannot make a WebGL2 context on " + selector;
    return nullptr;
  }
  canvas->_context = context;
  emscripten_webgl_make_context_current(context);
  canvas->_start = emscripten_get_now();
  // Must come before the callbacks are set: it replaces the zero drawable size, which would turn
  // every pointer position into (0, 0).
  canvas->Resize();

  // The object lives on the heap and cannot be copied or moved, so this address stays valid while
  // the owning unique_ptr changes hands.
  void* self = canvas.get();
  const char* target = canvas->_selector.c_str();
  // The handlers take untyped event pointers so that the header needs no emscripten types; each
  // one casts back to the event struct its registration delivers.
  const auto touch = reinterpret_cast<em_touch_callback_func>(&WebCanvas::OnTouch);
  emscripten_set_touchstart_callback(target, self, EM_FALSE, touch);
  emscripten_set_touchmove_callback(target, self, EM_FALSE, touch);
  emscripten_set_touchend_callback(target, self, EM_FALSE, touch);
  emscripten_set_touchcancel_callback(target, self, EM_FALSE, touch);
  const auto mouse = reinterpret_cast<em_mouse_callback_func>(&WebCanvas::OnMouse);
  emscripten_set_mousedown_callback(target, self, EM_FALSE, mouse);
  // Moves and releases are heard on the whole page, so a drag that leaves the canvas still ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, mouse);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, mouse);
  const auto key = reinterpret_cast<em_key_callback_func>(&WebCanvas::OnKey);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, key);
  emscripten_set_visibilitychange_callback(
      self, EM_FALSE, reinterpret_cast<em_visibilitychange_callback_func>(&WebCanvas::OnVisibility));
  return canvas;
}

// A null callback unregisters the handler. This comes first because a later event would otherwise
// reach a destroyed object.
WebCanvas::~WebCanvas() {
  const char* target = _selector.c_str();
  emscripten_set_touchstart_callback(target, nullptr, EM_FALSE, nullptr);
  emscripten_set_touchmove_callback(target, nullptr, EM_FALSE, nullptr);
  emscripten_set_touchend_callback(target, nullptr, EM_FALSE, nullptr);
  emscripten_set_touchcancel_callback(target, nullptr, EM_FALSE, nullptr);
  emscripten_set_mousedown_callback(target, nullptr, EM_FALSE, nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
  // The handle is still 0 when Open failed to make a context, and then there is nothing to
  // destroy.
  if (_context > 0) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(_context));
}

// A CSS box of 400 by 300 at ratio 2 gives an 800 by 600 buffer. A ratio below 1, as when the page
// is zoomed out, counts as 1, and a collapsed box still gets one pixel each way.
void WebCanvas::Resize() {
  double cssWidth = 0.0, cssHeight = 0.0;
  emscripten_get_element_css_size(_selector.c_str(), &cssWidth, &cssHeight);
  const double ratio = std::max(emscripten_get_device_pixel_ratio(), 1.0);
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  // Stored before the early return, because the CSS size can change while the pixel size stays the
  // same. The minimum of 1 keeps ToPixels from dividing by zero.
  _cssSize = {static_cast<float>(std::max(cssWidth, 1.0)), static_cast<float>(std::max(cssHeight, 1.0))};
  // Assigning a canvas size clears its contents even when the value is the same, so an unchanged
  // size must not be set again.
  if (width == _drawable.width && height == _drawable.height) return;
  emscripten_set_canvas_element_size(_selector.c_str(), width, height);
  _drawable = {width, height};
}

// Scales by the real buffer-to-box ratio and flips y: with a 400 by 300 box and an 800 by 600
// buffer, CSS (100, 50) becomes (200, 500).
glm::vec2 WebCanvas::ToPixels(double cssX, double cssY) const {
  const float x = static_cast<float>(cssX) / _cssSize.x * static_cast<float>(_drawable.width);
  const float y = static_cast<float>(cssY) / _cssSize.y * static_cast<float>(_drawable.height);
  return {x, static_cast<float>(_drawable.height) - y};
}

int WebCanvas::OnTouch(int type, const void* raw, void* self) {
  auto& canvas = *static_cast<WebCanvas*>(self);
  const auto& event = *static_cast<const EmscriptenTouchEvent*>(raw);
  for (int i = 0; i < event.numTouches; ++i) {
    const EmscriptenTouchPoint& touch = event.touches[i];
    // The event also lists fingers that are merely resting; handling those would repeat their last
    // action.
    if (!touch.isChanged) continue;
    const glm::vec2 at = canvas.ToPixels(static_cast<double>(touch.targetX), static_cast<double>(touch.targetY));
    // A cancelled touch takes the default branch and lifts the finger like a normal end, so no
    // finger stays down.
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART: canvas._pointer.FingerDown(touch.identifier, at, canvas._multiTouch); break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE: canvas._pointer.FingerMove(touch.identifier, at); break;
      default: canvas._pointer.FingerUp(touch.identifier, at); break;
    }
  }
  // Handled: the page neither scrolls nor zooms, and makes up no mouse events from it.
  return EM_TRUE;
}

int WebCanvas::OnMouse(int type, const void* raw, void* self) {
  auto& canvas = *static_cast<WebCanvas*>(self);
  const auto& event = *static_cast<const EmscriptenMouseEvent*>(raw);
  const glm::vec2 at = canvas.ToPixels(static_cast<double>(event.targetX), static_cast<double>(event.targetY));
  // Moves are passed on whichever button is held; only button 0, the main one, presses and
  // releases.
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    canvas._pointer.MouseMove(at);
    return EM_FALSE;
  }
  if (event.button != 0) return EM_FALSE;
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) canvas._pointer.MouseDown(at);
  else canvas._pointer.MouseUp(at);
  return EM_FALSE;
}

int WebCanvas::OnKey(int type, const void* raw, void* self) {
  auto& canvas = *static_cast<WebCanvas*>(self);
  const auto& event = *static_cast<const EmscriptenKeyboardEvent*>(raw);
  const std::optional<Key> key = KeyFromDom(event.key);
  if (!key) return EM_FALSE;
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  // Holding a key makes the browser repeat keydown; only the first is queued. Repeats still reach
  // the return below, so a held arrow does not scroll either.
  if (!(down && event.repeat)) canvas._keys.emplace_back(*key, down);
  // Arrows and space would scroll the page; function keys keep their browser meaning.
  return *key < Key::F1 ? EM_TRUE : EM_FALSE;
}

// Calls back immediately instead of waiting for the next pump, since browsers pause animation
// frames on hidden pages. Becoming visible again triggers nothing.
int WebCanvas::OnVisibility(int, const void* raw, void* self) {
  auto& canvas = *static_cast<WebCanvas*>(self);
  const auto& event = *static_cast<const EmscriptenVisibilityChangeEvent*>(raw);
  if (event.hidden && canvas._onHidden) canvas._onHidden();
  return EM_FALSE;
}

void WebCanvas::PumpEvents(World& world) {
  Resize();
  Input& input = world.input();
  // Copied for the touch handler, which has no world to ask; a changed setting therefore applies
  // to touches arriving after this pump.
  _multiTouch = input.MultiTouchEnabled();
  for (const auto& [key, down] : _keys) {
    // A press and release within one frame still counts as a press.
    if (down) input.FeedKeyDown(key);
    input.FeedKey(key, down);
  }
  // Emptied once delivered, or the same presses would be fed again next frame.
  _keys.clear();
  _pointer.Flush(input);
  // The world is told only when the size differs from its own, which also covers a world that has
  // not yet been given this canvas's size.
  if (!(world.screenSize() == _drawable)) world.SetScreenSize(_drawable);
}

// The page clock counts in milliseconds, hence the division.
double WebCanvas::Seconds() const { return (emscripten_get_now() - _start) / 1000.0; }

// Needs the GL context current. Either string may be null, for instance after a lost context, and
// is then shown as "?"; the version follows the name after a comma.
std::string WebCanvas::RendererName() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(name ? name : "?") + ", " + (version ? version : "?");
}

}  // namespace engine
