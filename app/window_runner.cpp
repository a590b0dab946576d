/*
 * Runs one session from settings to a closing JSON summary, in a fixed order. The screenshot path
 * is tried and the session's files are read before a window is opened, so bad input fails early.
 * The world is then opened, loaded and caught up on time away, and the loop pumps events, steps
 * the world and presents until a quit, a limit or a failed step. The session's two callbacks tie
 * each world to the window and the audio and haptics devices, which live in locals here and are
 * captured by reference.
 */
#include "app/window_runner.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/away_panel.h"
#include "app/game_session.h"
#include "app/run_reporter.h"
#include "platform/console.h"
#include "platform/resources.h"
#include "platform/sdl/frame_capture.h"
#include "platform/sdl/gl_scene_renderer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_haptics.h"
#include "platform/sdl/sdl_window.h"
#include "platform/world.h"
#include "shell/sound_manager.h"
#include "shell/vibration_manager.h"

namespace app {

namespace {

// Taken while the program's statics are made, before main: the nearest this code gets to the
// process start for the first-frame figure.
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();

double MillisecondsSince(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

double Percentile(std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0.0;
  const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())) - 1.0);
  return sorted[std::min(index, sorted.size() - 1)];
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double Rounded(double value) { return std::round(value * 100.0) / 100.0; }

}  // namespace

int RunWindow(const WindowRunOptions& options, std::ostream& out, std::ostream& err) {
  if (options.screenshot) {
    // Found out now rather than after the whole run; a file made only to find out goes again.
    std::error_code ec;
    // Asked before the open below, which creates a missing file and would make the answer always
    // true.
    const bool existed = std::filesystem::exists(*options.screenshot, ec);
    // Append mode leaves the contents of an existing file alone. The temporary stream is closed by
    // the end of this statement, before the removal.
    const bool writable = static_cast<bool>(std::ofstream(*options.screenshot, std::ios::binary | std::ios::app));
    if (!existed) std::filesystem::remove(*options.screenshot, ec);
    if (!writable) {
      err << "error: cannot write screenshot " << options.screenshot->string() << '\n';
      return kExitBadInput;
    }
  }

  // Declared first so it outlives the world, whose renderer draws through its GL context.
  std::unique_ptr<engine::SdlWindow> window;
  SessionOptions session;
  session.assetDir = options.assetDir.value_or(engine::DefaultAssetDir());
  session.dataDir = engine::ResolveDataDir(options.dataDir);
  session.seed = options.seed ? *options.seed : engine::EntropySeed();
  session.inputScript = options.inputScript;
  session.autoplay = options.autoplay;
  session.away = options.away;
  session.offlineProgress = options.offlineProgress;
  const bool fixedSteps = options.fixedDt.has_value() || options.screenshot.has_value();
  const double fixedDt = options.fixedDt.value_or(1.0 / 60.0);
  // The devices outlive a relaunch, so a reset does not reopen them.
  std::shared_ptr<engine::SdlHapticsPlayer> haptics;
  std::shared_ptr<engine::SdlAudioPlayer> audio;
  // Reads window, which is still null here, so it must not be called until the window has been
  // opened.
  session.prepare = [&](engine::World& world) {
    world.console().Log("Window: " + window->RendererName());
    world.SetScreenSize(window->DrawableSize());
    if (!fixedSteps) world.SetRealClock([&window] { return window->Seconds(); });
    if (!world.Service<engine::GlSceneRenderer>().Ready()) {
      err << "error: the window cannot draw (see the console)\n";
      return false;
    }
    if (!haptics) haptics = std::make_shared<engine::SdlHapticsPlayer>(world.console());
    if (!audio) audio = std::make_shared<engine::SdlAudioPlayer>(session.assetDir / "sounds", session.seed, world.console());
    return true;
  };
  session.attach = [&](engine::World& world) {
    if (auto* vibration = world.FindObjectOfType<Vellmark::Managers::VibrationManager>()) vibration->player = haptics;
    if (auto* sounds = world.FindObjectOfType<Vellmark::Managers::SoundManager>()) sounds->SetPlayer(audio);
  };
  GameSession play(session);
  // Done before the window opens, so a bad script ends the run without one appearing.
  if (!play.ReadFiles(err)) return kExitBadInput;

  engine::WindowOptions windowOptions;
  windowOptions.size = options.size;
  // With vsync on, Present could wait for the display, and that wait would be counted in the frame
  // times.
  windowOptions.vsync = !options.frameStats;
  std::string problem;
  window = engine::SdlWindow::Open(windowOptions, problem);
  if (!window) {
    err << "error: " << problem << '\n';
    return kExitNoWindow;
  }

  if (!session.prepare(play.OpenWorld(&out))) return kExitNoWindow;
  if (!play.Load(err)) return kExitBadInput;
  {
    // Nothing is drawn while the time away is played, but a bar is once it has taken half a
    // second, a few times a second.
    auto& renderer = play.world().Service<engine::GlSceneRenderer>();
    const auto started = std::chrono::steady_clock::now();
    auto drawn = started;
    std::optional<CatchUpBar> bar;
    const auto showProgress = [&](double done) {
      const auto now = std::chrono::steady_clock::now();
      // The first bar comes at 500 ms, later ones at least 50 ms apart, so drawing takes little
      // time from the catch-up itself.
      if (now - started < std::chrono::milliseconds(500) || now - drawn < std::chrono::milliseconds(50)) return;
      drawn = now;
      if (!bar) bar.emplace(play.world());
      bar->Set(done);
      renderer.Draw();
      window->Present();
    };
    renderer.presenting = false;
    const std::optional<AwayReport> away = play.CatchUpIfAway(&err, showProgress);
    renderer.presenting = true;
    bar.reset();
    if (away) ShowAwayPanel(play.world(), *away);
  }

  std::int64_t frameLimit = options.frames.value_or(-1);
  if (!options.frames && options.seconds && fixedSteps) {
    // A partial step counts as a whole frame: 1 s at 0.3 s steps gives 4. The small subtraction
    // keeps a quotient such as 60.0000000001, a rounding error, from becoming 61.
    frameLimit = static_cast<std::int64_t>(std::ceil(*options.seconds / fixedDt - 1e-9));
  }
  // Kept only when asked for: a person may play for hours.
  std::vector<double> frameMs;
  // An unlimited run has a limit of -1 and reserves one entry; a very long one reserves at most
  // 65536, and the vector grows from there.
  if (options.frameStats) frameMs.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(frameLimit, 1, 1 << 16)));
  double firstFrameMs = 0.0;
  int exitCode = 0;
  bool screenshotWritten = false;
  double gameTime = 0.0;
  // Read after loading and catch-up, so the first real-time step does not include them.
  double lastSeconds = window->Seconds();

  for (std::int64_t frame = 0; !play.world().QuitRequested(); ++frame) {
    if (frameLimit >= 0 && frame >= frameLimit) break;
    if (!fixedSteps && options.seconds && !options.frames && window->Seconds() >= *options.seconds) break;
    const auto frameStart = std::chrono::steady_clock::now();
    if (options.beforeEvents) options.beforeEvents(frame);
    window->PumpEvents(play.world());
    // The events just read may have asked to quit; that frame is then neither stepped nor counted.
    if (play.world().QuitRequested()) break;

    double dt = fixedDt;
    if (!fixedSteps) {
      const double now = window->Seconds();
      // At least 0.1 ms, so a step is never zero or negative.
      dt = std::max(now - lastSeconds, 1e-4);
      lastSeconds = now;
    }
    if (!play.Step(gameTime, dt, err)) {  // draws at its Present stage
      exitCode = kExitBadInput;
      break;
    }
    gameTime += dt;

    const bool last = frameLimit >= 0 && frame + 1 == frameLimit;
    if (last && options.screenshot) {
      std::string writeProblem;
      // Read before Present, because the back buffer's contents are undefined after a swap.
      if (engine::WritePng(*options.screenshot, engine::ReadFramebuffer(play.world().screenSize()), writeProblem)) {
        screenshotWritten = true;
      } else {
        err << "error: " << writeProblem << '\n';
        exitCode = kExitWriteFailed;
      }
    }
    window->Present();
    // Covers events, step, drawing and Present, but not the pacing wait below.
    if (options.frameStats) frameMs.push_back(MillisecondsSince(frameStart));
    if (frame == 0) firstFrameMs = MillisecondsSince(kProcessStart);
    if (!fixedSteps) window->WaitForNextFrame(play.world().application().targetFrameRate);
  }

  // The quit path: OnApplicationQuit everywhere, then the stored settings are flushed.
  engine::World& world = play.world();
  // The frame count and tallies are taken before Shutdown, so quit work cannot alter them; the
  // error count is read after it, so errors logged while quitting are included.
  const std::int64_t frames = world.time().frameCount;
  const nlohmann::ordered_json tallies = play.stats()->Summary();
  world.Shutdown();

  nlohmann::ordered_json summary;
  summary["frames"] = frames;
  // A run quit before its last frame wrote none.
  if (screenshotWritten) summary["screenshot"] = options.screenshot->string();
  if (options.frameStats) {
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    summary["p50_ms"] = Rounded(Percentile(sorted, 0.50));
    summary["p99_ms"] = Rounded(Percentile(sorted, 0.99));
    summary["first_frame_ms"] = Rounded(firstFrameMs);
    summary["rss_mb"] = Rounded(PeakResidentMegabytes());
  }
  // A tally named like a key already set replaces its value.
  summary.update(tallies);
  summary["errors"] = world.console().ErrorCount();
  out << summary.dump() << std::endl;
  return exitCode;
}

}  // namespace app
