// Texts of the shipped game drawn offscreen over what lies behind them in play: each must
// stand out from its own surroundings and be tall enough to read on a 540x960 screen.

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/component_registry.h"
#include "app/game_session.h"
#include "game/common/pool_manager.h"
#include "game/lasers/earn_money_text_indicator_actor.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "game/mines/mine_actor.h"
#include "game/presentation/combo_ui_actor.h"
#include "game/presentation/game_ui_actor.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/sdl/frame_capture.h"
#include "platform/sdl/gl_scene_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "tests/support/skip_without_gl.h"
#include "tests/support/temp_dir.h"

namespace {

float Luminance(const unsigned char* px) {
  auto linear = [](unsigned char c) {
    const float v = static_cast<float>(c) / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
  };
  return 0.2126f * linear(px[0]) + 0.7152f * linear(px[1]) + 0.0722f * linear(px[2]);
}

struct TextPixels {
  /// Contrast ratio (1..21) between the glyphs' fill and what the eye sees right round it:
  /// an outline or a backing if the text has one, else whatever lies behind.
  float contrast = 1.0f;
  /// Rows the text covers.
  int height = 0;
};

// The text is where the two pictures differ; its fill, the pixels of it near `fill`.
TextPixels Measure(const engine::FramePixels& shown, const engine::FramePixels& hidden, engine::Color fill) {
  const int w = shown.size.width, h = shown.size.height;
  auto index = [w](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x); };
  const int target[3] = {static_cast<int>(fill.r * 255), static_cast<int>(fill.g * 255), static_cast<int>(fill.b * 255)};
  std::vector<char> core(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  int top = -1, bottom = h, left = w, right = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const unsigned char* a = shown.At(x, y);
      const unsigned char* b = hidden.At(x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 30) continue;
      top = std::max(top, y);
      bottom = std::min(bottom, y);
      left = std::min(left, x);
      right = std::max(right, x);
      core[index(x, y)] = std::abs(a[0] - target[0]) + std::abs(a[1] - target[1]) + std::abs(a[2] - target[2]) <= 90;
    }
  }
  TextPixels result;
  if (top < 0) return result;
  result.height = top - bottom + 1;
  double fillSum = 0, ringSum = 0;
  int fillCount = 0, ringCount = 0;
  for (int y = std::max(0, bottom - 2); y <= std::min(h - 1, top + 2); ++y) {
    for (int x = std::max(0, left - 2); x <= std::min(w - 1, right + 2); ++x) {
      if (core[index(x, y)]) {
        fillSum += Luminance(shown.At(x, y));
        ++fillCount;
        continue;
      }
      bool near = false;
      for (int dy = -2; dy <= 2 && !near; ++dy) {
        for (int dx = -2; dx <= 2 && !near; ++dx) {
          const int xx = x + dx, yy = y + dy;
          near = xx >= 0 && yy >= 0 && xx < w && yy < h && core[index(xx, yy)];
        }
      }
      if (near) {
        ringSum += Luminance(shown.At(x, y));
        ++ringCount;
      }
    }
  }
  if (fillCount == 0 || ringCount == 0) return result;
  const double a = fillSum / fillCount + 0.05, b = ringSum / ringCount + 0.05;
  result.contrast = static_cast<float>(std::max(a, b) / std::min(a, b));
  return result;
}

class TextContrast : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    engine::WindowOptions options;
    options.resizable = false;
    options.vsync = false;
    window = engine::SdlWindow::Open(options, error);
    if (!window) QB_SKIP_WITHOUT_GL(error);
    scene = app::LoadCheckedScene(database, app::kMainScene, errors);
    ASSERT_TRUE(scene && errors.empty());
    world = std::make_unique<engine::World>(
        engine::WorldOptions{.dataDir = data.path(), .assetDir = engine::DefaultAssetDir(), .seed = 4});
    world->SetScreenSize(window->DrawableSize());
    renderer = &world->Service<engine::GlSceneRenderer>();
    ASSERT_TRUE(renderer->Ready());
    world->LoadScene(*scene);
    Seconds(0.2f);
    const glm::vec2 play = world->Find("btn_Play")->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    world->input().FeedPointer(true, play);
    Seconds(0.05f);
    world->input().FeedPointer(false, play);
    Seconds(1.5f);  // firing, the camera settled
  }
  void TearDown() override { world.reset(); }

  void Seconds(float s) {
    // Coarse steps: every step draws, and only where things end up matters here.
    for (int i = 0; i * (1.0f / 20) < s; ++i) {
      world->Step(1.0f / 20);
      window->Present();
    }
  }
  engine::FramePixels Draw() {
    renderer->Draw();
    engine::FramePixels pixels = engine::ReadFramebuffer(world->screenSize());
    window->Present();
    return pixels;
  }
  // The label drawn, then drawn away, over the same frame.
  TextPixels Look(engine::Label& label) {
    const engine::FramePixels shown = Draw();
    const engine::Color color = label.color;
    label.color.a = 0.0f;
    const engine::FramePixels hidden = Draw();
    label.color = color;
    return Measure(shown, hidden, color);
  }

  std::unique_ptr<engine::SdlWindow> window;
  qbtest::TempDir data{"qb_text_contrast"};
  engine::AssetDatabase database{engine::DefaultAssetDir(), app::GameTypes()};
  engine::SceneErrors errors;
  std::optional<engine::SceneDef> scene;
  std::unique_ptr<engine::World> world;
  engine::GlSceneRenderer* renderer = nullptr;
};

constexpr float kReadable = 3.0f;  // the contrast asked of large text on screens
constexpr int kTallEnough = 9;     // pixels

// The labels a player must read in the first minute, each where it shows in play.
TEST_F(TextContrast, PlayTextsStandOutFromWhatLiesBehindThem) {
  struct Seen {
    std::string what;
    TextPixels pixels;
  };
  std::vector<Seen> seen;

  // A block of the first ring, in front of the turret, with its health.
  engine::Label* health = nullptr;
  float nearest = 1e9f;
  const glm::vec3 turret = Game::LaserManager::Instance()->lasers[0]->transform().Position();
  for (auto* mine : world->FindObjectsOfType<Game::Scripts::Actors::Mine::MineActor>()) {
    const glm::vec3 p = mine->transform().Position() - turret;
    if (p.z < 0 && std::abs(p.x) < 0.6f && -p.z < nearest && mine->countText) {
      nearest = -p.z;
      health = mine->countText.Get();
    }
  }
  ASSERT_NE(health, nullptr);
  seen.push_back({"a block's health", Look(*health)});

  // The refusal of an unlock, over the field.
  auto* ui = world->FindObjectOfType<Game::GameUiActor>();
  ASSERT_TRUE(ui && ui->infoText);
  ui->LaunchInfoText("Not Enough Money", false);
  Seconds(0.4f);
  seen.push_back({"\"Not Enough Money\"", Look(*ui->infoText)});

  // A combo over the field and its labels.
  auto* combo = world->FindObjectOfType<Game::ComboUiActor>();
  ASSERT_TRUE(combo && combo->txt_combo);
  combo->ComboTrigger(3);
  Seconds(0.6f);
  seen.push_back({"the combo", Look(*combo->txt_combo)});

  // A pay-out rising over the turret.
  auto* text = Game::PoolManager::Instance()->GetPoolItem<Game::EarnMoneyTextIndicatorActor>(
      Game::PoolItemTypes::MineEarnMoneyText);
  ASSERT_NE(text, nullptr);
  text->ResetProperties();
  text->SetText("+25K");
  text->SetPosition(turret + glm::vec3(0, 1.6f, 0));
  text->Play();
  world->Step(1.0f / 60);  // risen a little, hardly faded yet
  seen.push_back({"a pay-out", Look(*text->txt_holder)});

  for (const Seen& s : seen) {
    EXPECT_GE(s.pixels.contrast, kReadable) << s.what;
    EXPECT_GE(s.pixels.height, kTallEnough) << s.what;
  }
}

}  // namespace
