// The window runner end to end, offscreen: the shell scene drawn, captured and timed.

#include <stdlib.h>

#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "app/window_runner.h"
#include "tests/support/temp_dir.h"

namespace app {
namespace {

nlohmann::json LastLine(const std::string& text) {
  std::istringstream in(text);
  std::string line, last;
  while (std::getline(in, line)) {
    if (!line.empty()) last = line;
  }
  return nlohmann::json::parse(last, nullptr, false);
}

class WindowRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

  int Run(WindowRunOptions options) {
    options.dataDir = data.path() / "data";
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

TEST_F(WindowRunnerTest, ScreenshotShowsTheHomeMenuPlayButton) {
  WindowRunOptions options;
  options.frames = 3;
  options.screenshot = data.path() / "home.png";
  const int code = Run(options);
  if (!skip.empty()) GTEST_SKIP() << "no GL context can be made here: " << skip;
  ASSERT_EQ(code, 0) << err.str();
  const nlohmann::json summary = LastLine(out.str());
  EXPECT_EQ(summary["frames"], 3);
  EXPECT_EQ(summary["errors"], 0) << out.str();

  int w = 0, h = 0, channels = 0;
  unsigned char* png = stbi_load(options.screenshot->string().c_str(), &w, &h, &channels, 4);
  ASSERT_NE(png, nullptr);
  ASSERT_EQ(w, 540);
  ASSERT_EQ(h, 960);
  // The play button sits 250 units below the centre (rows count from the top in the image).
  const auto at = [&](int x, int yFromBottom) { return png + ((h - 1 - yFromBottom) * w + x) * 4; };
  const unsigned char* button = at(270, 480 - 250);
  const unsigned char* beside = at(20, 480 - 250);
  EXPECT_GT(button[0] + button[1] + button[2], 3 * 200) << "the button face is light";
  EXPECT_GT(std::abs(button[0] - beside[0]) + std::abs(button[1] - beside[1]) + std::abs(button[2] - beside[2]), 40)
      << "the button stands out from what lies beside it";
  stbi_image_free(png);
}

TEST_F(WindowRunnerTest, FrameStatsEndTheOutput) {
  WindowRunOptions options;
  options.frames = 5;
  options.frameStats = true;
  options.fixedDt = 1.0 / 60.0;
  const int code = Run(options);
  if (!skip.empty()) GTEST_SKIP() << "no GL context can be made here: " << skip;
  ASSERT_EQ(code, 0) << err.str();
  const nlohmann::json stats = LastLine(out.str());
  for (const char* key : {"p50_ms", "p99_ms", "first_frame_ms", "rss_mb"}) {
    ASSERT_TRUE(stats.contains(key)) << key;
    EXPECT_GT(stats[key].get<double>(), 0.0) << key;
  }
  EXPECT_LE(stats["p50_ms"].get<double>(), stats["p99_ms"].get<double>());
}

TEST_F(WindowRunnerTest, UnwritableScreenshotIsRefusedBeforeTheRun) {
  WindowRunOptions options;
  options.frames = 1;
  options.screenshot = data.path() / "no such folder" / "shot.png";
  EXPECT_EQ(Run(options), kExitBadInput);
  EXPECT_NE(err.str().find("no such folder"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace app
