#include "platform/sdl/sdl_window.h"

#include <random>
#include <string_view>

#include <epoxy/gl.h>

#include "platform/settings_store.h"
#include "platform/world.h"

namespace engine {

std::uint32_t EntropySeed() {
  std::random_device device;
  return device();
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string& error) {
  // Touches come from finger events only; SDL must not invent mouse events for them or touches for the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  window->_ownsVideo = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, options.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, options.es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  window->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.size.width, options.size.height, flags);
  if (!window->_window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  window->_context = SDL_GL_CreateContext(window->_window);
  if (!window->_context) {
    error = std::string("cannot make an ") + (options.es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context: " + SDL_GetError();
    return nullptr;
  }
  if (epoxy_gl_version() < (options.es ? 30 : 33)) {
    error = options.es ? "the OpenGL ES context is older than 3.0" : "the OpenGL context is older than 3.3";
    return nullptr;
  }
  // Adaptive vsync first, so a late frame tears instead of waiting a whole refresh.
  if (options.vsync) window->_vsync = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  else SDL_GL_SetSwapInterval(0);
  // The offscreen driver draws into a pbuffer, whose swap does nothing: without a flush the
  // driver would keep binning frame after frame and draw them all at once much later.
  const char* driver = SDL_GetCurrentVideoDriver();
  window->_swapDrawsNothing = driver != nullptr && std::string_view(driver) == "offscreen";
  window->_startTicks = SDL_GetPerformanceCounter();
  window->_nextFrameTicks = window->_startTicks;
  return window;
}

SdlWindow::~SdlWindow() {
  if (_frameInFlight) glDeleteSync(_frameInFlight);
  if (_context) SDL_GL_DeleteContext(_context);
  if (_window) SDL_DestroyWindow(_window);
  if (_ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

ScreenSize SdlWindow::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(_window, &w, &h);
  return {w, h};
}

void SdlWindow::PumpEvents(World& world) {
  glm::ivec2 windowSize{0};
  SDL_GetWindowSize(_window, &windowSize.x, &windowSize.y);
  ScreenSize drawable = DrawableSize();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) world.Quit();
    // Going to the background may be the last the program hears before it is killed.
    if (event.type == SDL_APP_WILLENTERBACKGROUND ||
        (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                                           event.window.event == SDL_WINDOWEVENT_MINIMIZED))) {
      world.settings().SaveAtFrameEnd();
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      SDL_GetWindowSize(_window, &windowSize.x, &windowSize.y);
      drawable = DrawableSize();
    }
    _input.Handle(event, world.input(), windowSize, drawable);
  }
  _input.Flush(world.input());
  if (drawable.width > 0 && drawable.height > 0 && !(world.screenSize() == drawable)) world.SetScreenSize(drawable);
}

void SdlWindow::Present() {
  SDL_GL_SwapWindow(_window);
  if (!_swapDrawsNothing) return;
  if (!_presentedOnce) {
    // The first frame is on screen when this returns, so start-up times mean what they say.
    glFinish();
    _presentedOnce = true;
    return;
  }
  // The driver's threads draw this frame while the next is built, as a GPU would; waiting for
  // the one before keeps the queue (and its memory) to one frame.
  GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
  if (_frameInFlight) {
    constexpr GLuint64 kOneSecond = 1'000'000'000;
    glClientWaitSync(_frameInFlight, 0, kOneSecond);
    glDeleteSync(_frameInFlight);
  }
  _frameInFlight = drawn;
}

void SdlWindow::WaitForNextFrame(int framesPerSecond) {
  if (framesPerSecond <= 0) {
    if (_vsync) return;
    framesPerSecond = 60;
  }
  const std::uint64_t frequency = SDL_GetPerformanceFrequency();
  const std::uint64_t period = frequency / static_cast<std::uint64_t>(framesPerSecond);
  _nextFrameTicks += period;
  std::uint64_t now = SDL_GetPerformanceCounter();
  // Far behind (a stall, a breakpoint): start counting again instead of racing to catch up.
  if (now > _nextFrameTicks + period) {
    _nextFrameTicks = now;
    return;
  }
  while (now < _nextFrameTicks) {
    const std::uint64_t remainingMs = (_nextFrameTicks - now) * 1000 / frequency;
    // SDL_Delay may oversleep by a millisecond or so; the last stretch is polled.
    if (remainingMs > 1) SDL_Delay(static_cast<Uint32>(remainingMs - 1));
    else SDL_Delay(0);
    now = SDL_GetPerformanceCounter();
  }
}

double SdlWindow::Seconds() const {
  return static_cast<double>(SDL_GetPerformanceCounter() - _startTicks) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string SdlWindow::RendererName() const {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(name ? name : "?") + ", OpenGL " + (version ? version : "?");
}

}  // namespace engine
