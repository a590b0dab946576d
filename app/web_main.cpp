// The browser page's program: the shipped scene on the page's canvas, one frame per animation
// callback, progress kept in IndexedDB. Options come from the page's query string (index.html):
//   ?seed=N  ?fixed-dt=S (steps S seconds per frame, so a run replays)  ?frames=N (then holds
//   the last picture)  ?autoplay  ?input=/assets/input/NAME.json
// window.qb.status() on the page reads the run's state and frame times (qb_status below).

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/game_session.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "app/run_reporter.h"
#include "platform/sdl/gl_scene_renderer.h"
#include "platform/ui/rect_transform.h"
#include "platform/web/web_canvas.h"
#include "platform/web/web_haptics.h"
#include "platform/web/web_storage.h"
#include "platform/world.h"
#include "shell/vibration_manager.h"

namespace {

// Frame times are kept for the last this many frames: enough for a p99, bounded for hours of play.
constexpr std::size_t kFrameWindow = 600;
// A page that was hidden resumes where it stopped instead of stepping the hidden time at once.
constexpr double kLongestStep = 0.1;

struct Page {
  std::unique_ptr<engine::WebCanvas> canvas;  // outlives the world, which draws through it
  std::unique_ptr<app::GameSession> play;
  std::shared_ptr<engine::WebHapticsPlayer> haptics;  // outlives a relaunch
  std::optional<double> fixedDt;
  std::optional<std::int64_t> frameLimit;
  double gameTime = 0.0;
  double lastSeconds = 0.0;
  std::int64_t frames = 0;
  bool stopped = false;
  // Milliseconds between animation callbacks, and spent inside one, over the last frames.
  std::vector<double> intervals, work;
  std::string status;
};

std::unique_ptr<Page> page;

void Keep(std::vector<double>& window, double value) {
  if (window.size() == kFrameWindow) window.erase(window.begin());
  window.push_back(value);
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())) - 1.0);
  return std::round(values[std::min(index, values.size() - 1)] * 100.0) / 100.0;
}

void Frame(void*) {
  Page& p = *page;
  engine::World& world = p.play->world();
  const double start = p.canvas->Seconds();
  if (p.frames > 0) Keep(p.intervals, (start - p.lastSeconds) * 1000.0);
  double dt = p.fixedDt.value_or(std::clamp(start - p.lastSeconds, 1e-4, kLongestStep));
  p.lastSeconds = start;

  p.canvas->PumpEvents(world);
  if (!p.play->Step(p.gameTime, dt, std::cerr)) p.stopped = true;
  p.gameTime += dt;
  ++p.frames;
  Keep(p.work, (p.canvas->Seconds() - start) * 1000.0);
  if ((p.frameLimit && p.frames >= *p.frameLimit) || world.QuitRequested()) p.stopped = true;
  if (p.stopped) {
    // The last picture stays on the canvas; progress is already stored.
    emscripten_cancel_main_loop();
    engine::RequestStorageSync();
  }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* qb_status() {
  if (!page || !page->play) return "{}";
  Page& p = *page;
  nlohmann::ordered_json json = app::RunSummary(p.play->world(), *p.play->stats());
  // What a reload must bring back, as stored: upgrades and unlocks per turret, broken blocks.
  nlohmann::ordered_json progress = nlohmann::ordered_json::object();
  for (const char* record : {"LaserUpgradeData", "MineData", "GameData"}) {
    const std::string text = p.play->world().settings().GetString(fmt::format("__ENTITY({})#default", record));
    nlohmann::ordered_json value = nlohmann::ordered_json::parse(text, nullptr, false);
    progress[record] = value.is_discarded() ? nlohmann::ordered_json(nullptr) : std::move(value);
  }
  json["progress"] = std::move(progress);
  json["errors"] = p.play->world().console().ErrorCount();
  json["stopped"] = p.stopped;
  json["width"] = p.canvas->DrawableSize().width;
  json["height"] = p.canvas->DrawableSize().height;
  json["interval_p50_ms"] = Percentile(p.intervals, 0.50);
  json["interval_p99_ms"] = Percentile(p.intervals, 0.99);
  json["work_p99_ms"] = Percentile(p.work, 0.99);
  json["timed_frames"] = p.intervals.size();
  p.status = json.dump();
  return p.status.c_str();
}

// Where the object `name` is on the canvas, for tests: {"x","y"} in canvas pixels from the
// bottom left where a click presses, with "w","h" for a UI rectangle; or {"error"}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* qb_locate(const char* name) {
  if (!page || !page->play) return "{}";
  engine::World& world = page->play->world();
  nlohmann::ordered_json json;
  std::variant<glm::vec2, std::string> point = app::ClickPoint(world, name);
  if (auto* error = std::get_if<std::string>(&point)) {
    json["error"] = std::string(name) + " " + *error;
  } else {
    json["x"] = std::get<glm::vec2>(point).x;
    json["y"] = std::get<glm::vec2>(point).y;
    engine::GameObject* object = world.Find(name);
    if (const auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr) {
      json["w"] = rect->ScreenRect().size.x;
      json["h"] = rect->ScreenRect().size.y;
    }
  }
  page->status = json.dump();
  return page->status.c_str();
}

int main(int argc, char** argv) {
  CLI::App cli{"Quarrybeam in the browser"};
  std::optional<std::uint32_t> seed;
  std::optional<double> fixedDt;
  std::optional<std::int64_t> frames;
  std::string inputScript;
  bool autoplay = false;
  cli.add_option("--seed", seed, "Seed of the run's randomness");
  cli.add_option("--fixed-dt", fixedDt, "Seconds per frame")->check(CLI::Range(app::kMinFixedDt, app::kMaxFixedDt));
  cli.add_option("--frames", frames, "Frames to play, then hold the picture")
      ->check(CLI::Range(std::int64_t{1}, app::kMaxFrames));
  cli.add_option("--input", inputScript, "JSON script of timed taps, swipes, drags and keys");
  cli.add_flag("--autoplay", autoplay, "Let a simple scripted player play");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::cerr << "error: " << e.what() << '\n';
    return 2;
  }

  page = std::make_unique<Page>();
  std::string problem;
  page->canvas = engine::WebCanvas::Open("#canvas", problem);
  if (!page->canvas) {
    std::cerr << "error: " << problem << '\n';
    return 3;
  }
  app::SessionOptions session;
  session.assetDir = "/assets";  // where the page's packed files are
  session.dataDir = engine::kWebDataDir;
  session.seed = seed ? *seed : std::random_device{}();
  if (!inputScript.empty()) session.inputScript = inputScript;
  session.autoplay = autoplay;
  page->fixedDt = fixedDt;
  page->frameLimit = frames;
  // Also run on the world a relaunch makes; main has returned by then, so they hold no locals.
  session.prepare = [](engine::World& world) {
    world.console().Log("Canvas: " + page->canvas->RendererName());
    world.SetScreenSize(page->canvas->DrawableSize());
    if (!page->fixedDt) world.SetRealClock([] { return page->canvas->Seconds(); });
    if (!world.Service<engine::GlSceneRenderer>().Ready()) {
      std::cerr << "error: the canvas cannot draw (see the console)\n";
      return false;
    }
    // Each committed batch of progress goes on to IndexedDB.
    world.settings().OnCommitted([] { engine::RequestStorageSync(); });
    if (!page->haptics) page->haptics = std::make_shared<engine::WebHapticsPlayer>(world.console());
    return true;
  };
  session.attach = [](engine::World& world) {
    if (auto* vibration = world.FindObjectOfType<Vellmark::Managers::VibrationManager>()) vibration->player = page->haptics;
  };
  page->play = std::make_unique<app::GameSession>(session);
  if (!page->play->ReadFiles(std::cerr)) return 2;
  if (!session.prepare(page->play->OpenWorld(&std::cout))) return 3;
  if (!page->play->Load(std::cerr)) return 2;
  // Whatever is left goes too when the page is hidden: a phone may drop a hidden page without
  // another word.
  page->canvas->OnHidden([] {
    page->play->world().settings().EndFrame();
    engine::RequestStorageSync();
  });
  page->lastSeconds = page->canvas->Seconds();
  // Paced by the browser's animation callback; main returns and the page keeps running.
  emscripten_set_main_loop_arg(&Frame, nullptr, 0, false);
  return 0;
}
