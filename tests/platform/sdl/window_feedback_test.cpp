// What the window shows and plays when the game answers the player: break bursts and the
// settings panel in the picture, the mix from SDL's disk audio driver (the samples the
// device got).

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/window_runner.h"
#include "platform/resources.h"
#include "platform/services/sound_mixer.h"
#include "platform/sdl/sdl_audio.h"
#include "app/component_registry.h"
#include "app/game_session.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "tests/support/run_output.h"
#include "tests/support/shipped_scene.h"
#include "tests/support/skip_without_gl.h"
#include "tests/support/temp_dir.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class WindowFeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }

  // Each run on a save of its own under `folder`.
  int Run(WindowRunOptions options, const std::string& folder = "data") {
    options.dataDir = temp.path() / folder;
    options.seed = 3;
    out.str("");
    err.str("");
    return RunWindow(options, out, err);
  }
  // The shipped assets with the first turret breaking a block with every shot, so breaks
  // come within a second of play; `edit` may change more.
  fs::path StrongAssets(const char* name, void (*edit)(const fs::path&) = nullptr) {
    const fs::path assets = temp.path() / name;
    fs::copy(engine::DefaultAssetDir(), assets, fs::copy_options::recursive);
    const fs::path turret = assets / "data" / "lasers" / "laser_0.json";
    nlohmann::json tuning = nlohmann::json::parse(std::ifstream(turret));
    tuning["fields"]["laserProperty"]["attackPower"] = 100000;
    std::ofstream(turret) << tuning.dump();
    if (edit) edit(assets);
    return assets;
  }
  fs::path Script(const std::string& text) {
    const fs::path file = temp.path() / "script.json";
    std::ofstream(file) << text;
    return file;
  }

  qbtest::TempDir temp{"qb_window_sound"};
  std::ostringstream out, err;
};

// Peak of the samples of frames [from, to) seconds into the recording.
int Peak(const std::vector<std::int16_t>& samples, double from, double to) {
  const auto at = [&](double seconds) {
    return std::min(samples.size(), static_cast<std::size_t>(seconds * engine::SdlAudioPlayer::kRate) * 2);
  };
  int peak = 0;
  for (std::size_t i = at(from); i < at(to); ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
  return peak;
}

// A real-time run: quiet on the home screen, sounding once play breaks blocks, never at
// full scale, quiet again once sound and music are switched off.
TEST_F(WindowFeedbackTest, TheMixIsSilentBeforePlaySoundsWhenBlocksBreakNeverClipsAndStopsWhenSwitchedOff) {
  const fs::path assets = StrongAssets("assets");
  const fs::path recording = temp.path() / "mix.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
  WindowRunOptions options;
  options.assetDir = assets;
  options.seconds = 7.5;  // room after the switches for a slow scene load (the clock starts after it)
  options.inputScript = Script(R"([{"at":1.5,"click":"btn_Play"},{"at":3.6,"click":"btn_Settings"},
                                   {"at":4.0,"click":"btn_Music"},{"at":4.3,"click":"btn_Sound"}])");
  const int code = Run(options);
  unsetenv("SDL_DISKAUDIOFILE");
  ASSERT_EQ(code, 0) << err.str();
  ASSERT_EQ(out.str().find("Sound off"), std::string::npos) << out.str();
  const nlohmann::json summary = qbtest::LastLine(out.str());
  ASSERT_TRUE(summary.is_object()) << out.str();
  EXPECT_GT(summary["minesBroken"], 0) << "no block broke";

  std::ifstream file(recording, std::ios::binary);
  std::vector<std::int16_t> samples(fs::file_size(recording) / sizeof(std::int16_t));
  file.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(std::int16_t)));
  const double seconds = static_cast<double>(samples.size()) / 2 / engine::SdlAudioPlayer::kRate;
  ASSERT_GT(seconds, 5.0) << "the device took less than the run";

  EXPECT_EQ(Peak(samples, 0.0, 1.0), 0) << "sound before Play";
  EXPECT_GT(Peak(samples, 1.5, 3.5), 3000) << "silent while blocks break";
  EXPECT_LE(Peak(samples, 0.0, seconds), static_cast<int>(engine::SoundMixer::kCeiling * 32767.0f) + 1);
  EXPECT_EQ(Peak(samples, seconds - 1.0, seconds), 0) << "sound after both switches went off";
}

engine::Rect LaidOut(const std::string& name) { return qbtest::LaidOut(name, {540, 960}); }

int Difference(const unsigned char* a, const unsigned char* b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The same frame of the same seeded run twice, once with the break bursts shrunk to
// nothing: what differs is the bursts, and they are many pixels of the blocks' gold.
TEST_F(WindowFeedbackTest, ThePictureShowsTheBreakBurstsInTheBlocksColour) {
  const fs::path shown = StrongAssets("shown");
  const fs::path hidden = StrongAssets("hidden", [](const fs::path& assets) {
    for (const char* kind : {"broke_particle", "money_particle"}) {
      const fs::path file = assets / "prefabs" / "pool" / (std::string(kind) + ".json");
      nlohmann::json prefab = nlohmann::json::parse(std::ifstream(file));
      for (nlohmann::json& component : prefab["root"]["components"]) {
        if (component["type"] == "ParticleSystem") component["fields"]["startSizeMin"] = component["fields"]["startSizeMax"] = 0.0;
      }
      std::ofstream(file) << prefab.dump();
    }
  });
  WindowRunOptions options;
  options.frames = 75;  // play at 0.3 s, the first breaks from about 1 s
  options.fixedDt = 1.0 / 60;
  options.inputScript = Script(R"([{"at":0.3,"click":"btn_Play"}])");
  for (const fs::path& assets : {shown, hidden}) {
    options.assetDir = assets;
    options.screenshot = assets / "frame.png";
    const int code = Run(options, assets.filename().string() + "_data");
    if (code == kExitNoWindow) QB_SKIP_WITHOUT_GL(err.str());
    ASSERT_EQ(code, 0) << err.str();
    ASSERT_GT(qbtest::LastLine(out.str())["minesBroken"], 0);
  }
  const engine::FramePixels with = qbtest::LoadPng(shown / "frame.png");
  const engine::FramePixels without = qbtest::LoadPng(hidden / "frame.png");
  ASSERT_EQ(with.rgba.size(), without.rgba.size());
  long burst = 0, red = 0, green = 0, blue = 0;
  for (int y = 0; y < with.size.height; ++y) {
    for (int x = 0; x < with.size.width; ++x) {
      const unsigned char* px = with.At(x, y);
      if (Difference(px, without.At(x, y)) < 60) continue;
      ++burst;
      red += px[0];
      green += px[1];
      blue += px[2];
    }
  }
  ASSERT_GT(burst, 150) << "no burst in the picture";
  // Half see-through over the field, the chunks and coins still read as gold on average.
  EXPECT_GT(red / burst, blue / burst + 60) << "the burst is not in the gold blocks' colour";
  EXPECT_GT(green / burst, blue / burst + 40) << "the burst is not in the gold blocks' colour";
}

// The gear opens the panel over the game: light switches on a dimmed field.
TEST_F(WindowFeedbackTest, ThePictureShowsTheSettingsPanelOverTheDimmedGame) {
  WindowRunOptions options;
  options.frames = 60;
  options.fixedDt = 1.0 / 60;
  options.screenshot = temp.path() / "before.png";
  options.inputScript = Script(R"([{"at":0.3,"click":"btn_Play"}])");
  int code = Run(options);
  if (code == kExitNoWindow) QB_SKIP_WITHOUT_GL(err.str());
  ASSERT_EQ(code, 0) << err.str();
  options.screenshot = temp.path() / "settings.png";
  options.inputScript = Script(R"([{"at":0.3,"click":"btn_Play"},{"at":0.5,"click":"btn_Settings"}])");
  code = Run(options, "second");
  ASSERT_EQ(code, 0) << err.str();
  const engine::FramePixels before = qbtest::LoadPng(temp.path() / "before.png");
  const engine::FramePixels panel = qbtest::LoadPng(temp.path() / "settings.png");
  ASSERT_EQ(panel.size.width, 540);
  for (const char* name : {"btn_Sound", "btn_Music", "btn_Haptics"}) {
    const glm::vec2 c = LaidOut(name).Center();
    const unsigned char* face = panel.At(static_cast<int>(c.x) - 100, static_cast<int>(c.y));
    EXPECT_GT(face[0] + face[1] + face[2], 3 * 200) << name << " is not a light button";
  }
  auto brightness = [](const engine::FramePixels& picture, int y0, int y1) {
    long sum = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = 0; x < picture.size.width; x += 3) sum += picture.At(x, y)[0] + picture.At(x, y)[1] + picture.At(x, y)[2];
    }
    return sum;
  };
  // Beneath the switches, where the field lies: dimmed by the panel.
  const int top = static_cast<int>(LaidOut("btn_ResetProgress").min.y) - 10;
  EXPECT_LT(brightness(panel, 250, top), brightness(before, 250, top) * 6 / 10) << "the game is not dimmed";
}

// Without an audio device the game says so once and plays on.
TEST_F(WindowFeedbackTest, NoAudioDeviceIsOneLineAndPlayGoesOn) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  WindowRunOptions options;
  options.frames = 40;
  options.fixedDt = 1.0 / 30;
  options.inputScript = Script(R"([{"at":0.2,"click":"btn_Play"}])");
  ASSERT_EQ(Run(options), 0) << err.str();
  const std::string text = out.str();
  const auto first = text.find("Sound off");
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find("Sound off", first + 1), std::string::npos) << "said more than once";
  const nlohmann::json summary = qbtest::LastLine(text);
  EXPECT_GT(summary["shots"], 0);
  EXPECT_EQ(summary["errors"], 0);
}

}  // namespace
}  // namespace app
