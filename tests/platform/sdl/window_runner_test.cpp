// The window runner end to end, offscreen: the shell scene drawn, captured and timed.

#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/asset_validation.h"
#include "app/component_registry.h"
#include "app/game_session.h"
#include "app/window_runner.h"
#include "platform/resources.h"
#include "platform/sdl/frame_capture.h"
#include "platform/settings_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "tests/support/run_output.h"
#include "tests/support/shipped_scene.h"
#include "tests/support/skip_without_gl.h"
#include "tests/support/temp_dir.h"

namespace app {
namespace {

using qbtest::LastLine;

class WindowRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

  int Run(WindowRunOptions options, const char* dataFolder = "data") {
    options.dataDir = data.path() / dataFolder;
    options.seed = 7;
    out.str("");
    err.str("");
    const int code = RunWindow(options, out, err);
    if (code == kExitNoWindow) skip = err.str();
    return code;
  }

  qbtest::TempDir data{"qb_window_runner"};
  std::ostringstream out, err;
  std::string skip;
};

using qbtest::LaidOut;

engine::FramePixels Load(const std::filesystem::path& file) { return qbtest::LoadPng(file); }

// Pixels of `area` (bottom-left origin) that pass `test`.
template <class Test>
int Count(const engine::FramePixels& picture, engine::Rect area, Test test) {
  int count = 0;
  for (int y = std::max(0, static_cast<int>(area.min.y)); y < std::min(picture.size.height, static_cast<int>(area.Max().y)); ++y) {
    for (int x = std::max(0, static_cast<int>(area.min.x)); x < std::min(picture.size.width, static_cast<int>(area.Max().x)); ++x) {
      if (test(picture.At(x, y))) ++count;
    }
  }
  return count;
}

// Lit gold of the cheapest blocks and of the coin: strong red, a little less green, little blue.
bool Golden(const unsigned char* px) { return px[0] > 140 && px[1] > 100 && px[2] < 90 && px[0] >= px[1]; }

glm::vec2 PlayButtonCentre(engine::ScreenSize size) { return LaidOut("btn_Play", size).Center(); }

TEST_F(WindowRunnerTest, ScreenshotShowsTheHomeMenuPlayButton) {
  WindowRunOptions options;
  options.frames = 3;
  options.screenshot = data.path() / "home.png";
  const int code = Run(options);
  if (!skip.empty()) QB_SKIP_WITHOUT_GL(skip);
  ASSERT_EQ(code, 0) << err.str();
  const nlohmann::json summary = LastLine(out.str());
  EXPECT_EQ(summary["frames"], 3);
  EXPECT_EQ(summary["errors"], 0) << out.str();

  const engine::FramePixels picture = Load(*options.screenshot);
  ASSERT_EQ(picture.size.width, 540);
  ASSERT_EQ(picture.size.height, 960);
  // Where the scene lays the play button out on a screen of this size.
  const glm::vec2 centre = PlayButtonCentre({540, 960});
  const int y = static_cast<int>(centre.y);
  const unsigned char* button = picture.At(static_cast<int>(centre.x), y);
  const unsigned char* beside = picture.At(20, y);
  EXPECT_GT(button[0] + button[1] + button[2], 3 * 200) << "the button face is light";
  EXPECT_GT(std::abs(button[0] - beside[0]) + std::abs(button[1] - beside[1]) + std::abs(button[2] - beside[2]), 40)
      << "the button stands out from what lies beside it";
}

TEST_F(WindowRunnerTest, PlayShowsTheMoneyCounterAndTheFirstFieldAndASwipeMovesTheView) {
  const auto script = [&](const char* file, const char* steps) {
    const std::filesystem::path path = data.path() / file;
    std::ofstream(path) << steps;
    return path;
  };
  WindowRunOptions options;
  options.frames = 150;  // 2.5 s: play at 0.3 s, a swipe at 1 s, and the camera's 0.6 s blend
  options.inputScript = script("play.json", R"([{"at": 0.3, "click": "btn_Play"}])");
  options.screenshot = data.path() / "play.png";
  const int code = Run(options, "first");
  if (!skip.empty()) QB_SKIP_WITHOUT_GL(skip);
  ASSERT_EQ(code, 0) << err.str();
  options.inputScript = script("swipe.json", R"([{"at": 0.3, "click": "btn_Play"}, {"at": 1.0, "swipe": "up"}])");
  options.screenshot = data.path() / "swipe.png";
  ASSERT_EQ(Run(options, "second"), 0) << err.str();

  const engine::FramePixels played = Load(data.path() / "play.png");
  const engine::FramePixels swiped = Load(data.path() / "swipe.png");
  ASSERT_EQ(played.size.width, 540);
  ASSERT_EQ(played.size.height, 960);
  ASSERT_EQ(swiped.rgba.size(), played.rgba.size());
  // The counter's coin sprite and the first turret's gold blocks, below the header.
  EXPECT_GT(Count(played, LaidOut("txt_money", {540, 960}), Golden), 100) << "the money counter";
  EXPECT_GT(Count(played, engine::Rect{{0, 200}, {540, 500}}, Golden), 2000) << "the gold blocks";
  int changed = 0;
  for (std::size_t i = 0; i < played.rgba.size(); i += 4) {
    if (std::abs(played.rgba[i] - swiped.rgba[i]) + std::abs(played.rgba[i + 1] - swiped.rgba[i + 1]) > 60) ++changed;
  }
  EXPECT_GT(changed, 540 * 960 / 10) << "the next turret's view";
  EXPECT_LT(Count(swiped, engine::Rect{{0, 200}, {540, 500}}, Golden), 2000) << "the next field is not gold";
}

// A person's session through SDL's own event queue, frame by frame: Play, a swipe up to the
// locked second turret, a circle on the joystick whose first move falls in the frame of the
// press, and the unlock. The save starts with the unlock's price and a little more.
TEST_F(WindowRunnerTest, MouseEventsPlaySwipeSwingAndUnlock) {
  {
    std::filesystem::create_directories(data.path() / "person");
    engine::SettingsDatabase(data.path() / "person" / "settings.sqlite3")
        .Commit({{"__ENTITY(MoneyData)#default", R"({"Money": 520})"}});
  }
  const engine::ScreenSize screen{540, 960};
  const glm::vec2 play = PlayButtonCentre(screen);
  const glm::vec2 unlock = LaidOut("btn_Unlock", screen).Center();
  const engine::Rect stick = LaidOut("Joystick", screen);
  const glm::vec2 centre = stick.Center();
  // A swing that leaves the base, as a thumb does: the press lands on the stick only because
  // it is placed where it went down, not where the frame's first move took it.
  const float thumb = 1.2f * stick.size.x / 2;
  constexpr int kSwingStart = 70, kSwingFrames = 90, kTurns = 3;

  // Window units: the origin top-left.
  const auto post = [&](Uint32 type, glm::vec2 at) {
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(at.x), y = static_cast<int>(static_cast<float>(screen.height) - at.y);
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  };
  const auto around = [&](int frame) {
    const double a = glm::two_pi<double>() * kTurns * (frame - kSwingStart) / kSwingFrames;
    return centre + thumb * glm::vec2(static_cast<float>(std::sin(a)), static_cast<float>(std::cos(a)));
  };
  WindowRunOptions options;
  options.frames = 200;
  options.fixedDt = 1.0 / 60;
  options.beforeEvents = [&](std::int64_t frame) {
    const int f = static_cast<int>(frame);
    if (f == 10) post(SDL_MOUSEBUTTONDOWN, play);
    if (f == 11) post(SDL_MOUSEBUTTONUP, play);
    // Up the screen by 400 pixels in ten frames: the next turret.
    if (f >= 30 && f <= 40) post(f == 30 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEMOTION, {270.0f, 280.0f + 40.0f * (f - 30)});
    if (f == 41) post(SDL_MOUSEBUTTONUP, {270.0f, 680.0f});
    if (f == kSwingStart) {
      post(SDL_MOUSEBUTTONDOWN, centre);
      post(SDL_MOUSEMOTION, around(f));
    }
    if (f > kSwingStart && f <= kSwingStart + kSwingFrames) post(SDL_MOUSEMOTION, around(f));
    if (f == kSwingStart + kSwingFrames + 1) post(SDL_MOUSEBUTTONUP, around(f - 1));
    if (f == 180) post(SDL_MOUSEBUTTONDOWN, unlock);
    if (f == 181) post(SDL_MOUSEBUTTONUP, unlock);
  };
  const int code = Run(options, "person");
  if (!skip.empty()) QB_SKIP_WITHOUT_GL(skip);
  ASSERT_EQ(code, 0) << err.str();
  const nlohmann::json summary = LastLine(out.str());
  EXPECT_EQ(summary["unlocked"], 2) << "the swipe reached the second turret and the click bought it";
  // A full turn walks the ring once; the ring clears at each combo, so later turns may score
  // a little more than one each.
  EXPECT_GE(summary["bestCombo"], kTurns);
  EXPECT_LE(summary["bestCombo"], 2 * kTurns);
  // Hits only add to the 520 it started with, and two seconds of them come nowhere near 500.
  EXPECT_LT(summary["money"].get<double>(), 520.0) << "the price was paid";
  EXPECT_GT(summary["hits"], 0) << "Play started the turret";
  EXPECT_LE(summary["hits"], summary["shots"]);
  EXPECT_EQ(summary["errors"], 0) << out.str();
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The figures are the run's own: each frame's time is the gap between the starts of one
// frame and the next as the test sees them, the memory the process's peak at the end.
TEST_F(WindowRunnerTest, FrameStatsEndTheOutput) {
  using Clock = std::chrono::steady_clock;
  std::vector<Clock::time_point> starts;
  WindowRunOptions options;
  options.frames = 5;
  options.frameStats = true;
  options.fixedDt = 1.0 / 60.0;
  options.beforeEvents = [&](std::int64_t) { starts.push_back(Clock::now()); };
  const double rssBefore = PeakResidentMegabytes();
  const Clock::time_point runStart = Clock::now();
  const int code = Run(options);
  const Clock::time_point runEnd = Clock::now();
  if (!skip.empty()) QB_SKIP_WITHOUT_GL(skip);
  ASSERT_EQ(code, 0) << err.str();
  const nlohmann::json stats = LastLine(out.str());
  for (const char* key : {"p50_ms", "p99_ms", "first_frame_ms", "rss_mb"}) ASSERT_TRUE(stats.contains(key)) << key;
  ASSERT_EQ(starts.size(), 5u);

  const auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  // The last frame's end is not seen; frames 0 to 3 are, from one start to the next.
  std::vector<double> gaps;
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) gaps.push_back(ms(starts[i], starts[i + 1]));
  std::sort(gaps.begin(), gaps.end());
  const double p50 = stats["p50_ms"].get<double>(), p99 = stats["p99_ms"].get<double>();
  // Of five frames the 50th percentile is the third shortest and the 99th the longest, so
  // with one frame unseen p50 lies between the second and third shortest seen. A gap holds
  // a little more than its frame: the loop's own bookkeeping.
  const auto below = [](double gap) { return 0.95 * gap - 0.5; };
  EXPECT_GE(p50, below(gaps[1]));
  EXPECT_LE(p50, gaps[2] + 0.01);
  EXPECT_GE(p99, below(gaps.back()));
  EXPECT_LE(p50, p99);
  EXPECT_LE(p99, ms(starts.back(), runEnd) + gaps.back() + 0.01);
  EXPECT_GE(stats["first_frame_ms"].get<double>(), ms(runStart, starts[1]) - 0.01) << "counted from the process start";
  // The peak is taken as the run ends; tearing the window and the world down may still add a
  // little (the sanitizers' quarantine, the driver's shutdown), never tens of megabytes.
  const double rssAfter = PeakResidentMegabytes();
  EXPECT_GE(stats["rss_mb"].get<double>(), std::max(rssBefore, rssAfter - 24.0) - 0.01);
  EXPECT_LE(stats["rss_mb"].get<double>(), rssAfter + 0.01);
}

TEST_F(WindowRunnerTest, UnwritableScreenshotIsRefusedBeforeTheRun) {
  WindowRunOptions options;
  options.frames = 1;
  options.screenshot = data.path() / "no such folder" / "shot.png";
  EXPECT_EQ(Run(options), kExitBadInput);
  EXPECT_NE(err.str().find("no such folder"), std::string::npos) << err.str();
}

// A disk that fills while the picture is written is a failure, not a screenshot.
TEST_F(WindowRunnerTest, AScreenshotOntoAFullDiskFailsWithExit1) {
  WindowRunOptions options;
  options.frames = 1;
  options.screenshot = "/dev/full";
  EXPECT_EQ(Run(options), kExitWriteFailed);
  EXPECT_NE(err.str().find("cannot write /dev/full: No space left on device"), std::string::npos) << err.str();
  EXPECT_EQ(out.str().find("\"screenshot\""), std::string::npos) << out.str();
}

}  // namespace
}  // namespace app
