// SDL events into the engine's input: one pointer stream, pixel positions with the origin
// bottom-left on a high-density drawable, the first finger only with multi-touch off.

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/sdl/sdl_input.h"

namespace engine {
namespace {

// A 540 × 960 window whose drawable has twice the pixels.
constexpr glm::ivec2 kWindow{540, 960};
constexpr ScreenSize kDrawable{1080, 1920};

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

class SdlInputTest : public ::testing::Test {
 protected:
  void Send(const SDL_Event& e) { feeder.Handle(e, input, kWindow, kDrawable); }
  void EndFrame() {
    feeder.Flush(input);
    input._BeginFrame();
  }
  SdlInput feeder;
  Input input;
};

TEST_F(SdlInputTest, MousePressIsInDrawablePixelsFromTheBottomLeft) {
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
  EndFrame();
  EXPECT_TRUE(input.PointerDown());
  EXPECT_FLOAT_EQ(input.PointerPosition().x, 201.0f);
  EXPECT_FLOAT_EQ(input.PointerPosition().y, 1920.0f - 401.0f);
  EXPECT_EQ(input.TouchCount(), 1);
}

TEST_F(SdlInputTest, MouseEventsThatSdlMadeFromATouchAreDropped) {
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID));
  EndFrame();
  EXPECT_FALSE(input.PointerHeld());

  // While a finger is down the real mouse is ignored too: one stream, not both.
  Send(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  Send(Mouse(SDL_MOUSEBUTTONUP, 10, 10));
  EndFrame();
  EXPECT_TRUE(input.PointerDown());
  EXPECT_FLOAT_EQ(input.PointerPosition().x, 540.0f);
  EXPECT_FLOAT_EQ(input.PointerPosition().y, 1440.0f);
}

TEST_F(SdlInputTest, ClickWithinOneFrameShowsThePressThenTheRelease) {
  Send(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50));
  Send(Mouse(SDL_MOUSEBUTTONUP, 50, 50));
  EndFrame();
  EXPECT_TRUE(input.PointerDown());
  EndFrame();
  EXPECT_TRUE(input.PointerUp());
  EndFrame();
  EXPECT_FALSE(input.PointerHeld());
  EXPECT_FALSE(input.PointerUp());
}

TEST_F(SdlInputTest, SecondFingerCountsOnlyWithMultiTouchOn) {
  struct Case {
    bool multiTouch;
    int touches;
  };
  for (const Case c : {Case{true, 2}, Case{false, 1}}) {
    SCOPED_TRACE(c.multiTouch ? "multi-touch on" : "multi-touch off");
    feeder = SdlInput();
    input = Input();
    input.SetMultiTouchEnabled(c.multiTouch);
    Send(Finger(SDL_FINGERDOWN, 1, 0.1f, 0.9f));
    Send(Finger(SDL_FINGERDOWN, 2, 0.8f, 0.2f));
    Send(Finger(SDL_FINGERMOTION, 2, 0.7f, 0.3f));
    EndFrame();
    EXPECT_EQ(input.TouchCount(), c.touches);
    // The primary pointer stays the first finger, whatever the second does.
    EXPECT_NEAR(input.PointerPosition().x, 108.0f, 1e-3f);

    // The first finger lifting releases the pointer; the second does not take over.
    Send(Finger(SDL_FINGERUP, 1, 0.1f, 0.9f));
    EndFrame();
    EXPECT_TRUE(input.PointerUp());
    EXPECT_EQ(input.TouchCount(), c.touches - 1);
  }
}

TEST(SdlKeys, GameKeysMapAndOthersAreIgnored) {
  EXPECT_EQ(KeyFromSdl(SDLK_F9), Key::F9);
  EXPECT_EQ(KeyFromSdl(SDLK_F10), Key::F10);
  EXPECT_EQ(KeyFromSdl(SDLK_s), Key::S);
  EXPECT_EQ(KeyFromSdl(SDLK_ESCAPE), Key::Escape);
  EXPECT_EQ(KeyFromSdl(SDLK_q), std::nullopt);
}

}  // namespace
}  // namespace engine
