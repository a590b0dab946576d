#pragma once
// The browser front end: a WebGL2 context on the page's canvas, sized to its CSS box at the
// screen's pixel density; touch, mouse and keys from the page into the engine's input; the
// page's hide event. No SDL: emscripten's html5 API only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/pointer_stream.h"
#include "platform/screen_size.h"

namespace engine {

class World;

class WebCanvas {
 public:
  /// The canvas matched by `selector` with a WebGL2 context current, or null with `error`.
  static std::unique_ptr<WebCanvas> Open(const std::string& selector, std::string& error);
  ~WebCanvas();
  WebCanvas(const WebCanvas&) = delete;
  WebCanvas& operator=(const WebCanvas&) = delete;

  /// Resizes the drawing buffer to the canvas's CSS size times the pixel ratio when either
  /// changed, and feeds the frame's pointer and keys into `world.input()`.
  void PumpEvents(World& world);
  /// The drawing buffer's size in pixels.
  ScreenSize DrawableSize() const { return _drawable; }
  /// Real seconds since the canvas opened (the page's high-resolution clock).
  double Seconds() const;
  /// The GL renderer's name, for logs.
  std::string RendererName() const;
  /// Called when the page is hidden: switched away from, the phone locked, or the page left.
  void OnHidden(std::function<void()> callback) { _onHidden = std::move(callback); }

 private:
  WebCanvas() = default;
  void Resize();
  glm::vec2 ToPixels(double cssX, double cssY) const;

  static int OnTouch(int type, const void* event, void* self);
  static int OnMouse(int type, const void* event, void* self);
  static int OnKey(int type, const void* event, void* self);
  static int OnVisibility(int type, const void* event, void* self);

  std::string _selector;
  std::intptr_t _context = 0;
  double _start = 0.0;
  ScreenSize _drawable{0, 0};
  glm::vec2 _cssSize{1.0f};
  bool _multiTouch = true;
  PointerStream _pointer;
  // Keys pressed (true) or released since the last frame, in order.
  std::vector<std::pair<Key, bool>> _keys;
  std::function<void()> _onHidden;
};

/// The engine's name for a DOM `KeyboardEvent.key`; empty for keys it has none for.
std::optional<Key> KeyFromDom(std::string_view key);

}  // namespace engine
