#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context, its events, and frame pacing.

#include <cstdint>
#include <memory>
#include <string>

#include <SDL.h>
#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include "platform/screen_size.h"
#include "platform/sdl/sdl_input.h"

namespace engine {

class World;

struct WindowOptions {
  std::string title = "Quarrybeam";
  /// Size in window units; the drawable may have more pixels on a high-density display.
  ScreenSize size{540, 960};
  bool resizable = true;
  bool vsync = true;
  /// An OpenGL ES 3.0 context instead of desktop 3.3 core: what a phone offers, so the
  /// renderer's shaders can be checked against it.
  bool es = false;
};

/// A seed for a run that was given none, from the platform's entropy source.
std::uint32_t EntropySeed();

/// One open window with its GL context current on this thread. Closing it asks the world to
/// quit; the caller then runs World::Shutdown so stored settings are flushed. Escape is a key
/// like the others: the game decides what the back key does.
class SdlWindow {
 public:
  /// The window, or null with `error` saying why (no video device, no GL 3.3 context).
  static std::unique_ptr<SdlWindow> Open(const WindowOptions& options, std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  /// The size in pixels the GL framebuffer has.
  ScreenSize DrawableSize() const;
  /// Handles every pending event: pointer, touch and keys into `world.input()`, the drawable
  /// size into the world's screen size, a close request into World::Quit.
  void PumpEvents(World& world);
  /// Shows the frame drawn since the last call. Offscreen, the frame is handed to the driver
  /// and drawn while the next one is built; the one before it is waited for, so one frame is
  /// in flight at most (the first is finished at once).
  void Present();
  /// Sleeps until the next frame is due at `framesPerSecond` (none when it is not positive and
  /// vsync paces the swaps, else 60).
  void WaitForNextFrame(int framesPerSecond);
  /// Real seconds since the window opened.
  double Seconds() const;
  bool VsyncOn() const { return _vsync; }
  /// The GL renderer's name, for logs.
  std::string RendererName() const;

 private:
  SdlWindow() = default;

  SDL_Window* _window = nullptr;
  SDL_GLContext _context = nullptr;
  bool _ownsVideo = false;
  bool _vsync = false;
  bool _swapDrawsNothing = false;
  bool _presentedOnce = false;
  GLsync _frameInFlight = nullptr;
  std::uint64_t _startTicks = 0;
  std::uint64_t _nextFrameTicks = 0;
  SdlInput _input;
};

}  // namespace engine
