// SDL events into the engine's input: one pointer stream, pixel positions with the origin
// bottom-left on a high-density drawable, the first finger only with multi-touch off.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/sdl/sdl_input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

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

// What a pad on the screen is told, in order.
class PadRecorder : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  struct Entry {
    std::string kind;
    glm::vec2 position;
  };
  void OnPointerDown(const PointerEventData& d) override { entries.push_back({"down", d.position}); }
  void OnDrag(const PointerEventData& d) override { entries.push_back({"drag", d.position}); }
  void OnPointerUp(const PointerEventData& d) override { entries.push_back({"up", d.position}); }
  std::vector<Entry> entries;
};

// Events go through SDL's own queue, as the window reads them, into a world whose screen is
// the drawable: a 100-pixel pad at the centre of a 540 x 960 window.
class SdlQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    world.SetScreenSize({540, 960});
    world.CreateObject("EventSystem").AddComponent<EventSystem>();
    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& pad = world.CreateObject("Pad", &canvas.transform());
    pad.AddComponent<RectTransform>().sizeDelta = {100.0f, 100.0f};
    pad.AddComponent<Image>();
    recorder = &pad.AddComponent<PadRecorder>();
  }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // One frame: every queued event, then the step that latches them.
  void Frame() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) feeder.Handle(e, world.input(), {540, 960}, {540, 960});
    feeder.Flush(world.input());
    world.Step(1.0f / 60.0f);
  }

  World world;
  SdlInput feeder;
  PadRecorder* recorder = nullptr;
};

SDL_Event Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// A flick that leaves the pad within the frame it went down on still presses the pad, where
// it went down; the move follows as the next frame's drag.
TEST_F(SdlQueueTest, APressIsHitWhereItWentDownAndTheSameFramesMovesFollow) {
  struct Case {
    const char* name;
    std::vector<SDL_Event> flick;  // down at the pad's centre, then away past its edge
    std::vector<SDL_Event> lift;
  };
  const Case cases[] = {
      {"mouse", {Mouse(SDL_MOUSEBUTTONDOWN, 270, 480), Motion(300, 480), Motion(370, 400)},
       {Mouse(SDL_MOUSEBUTTONUP, 370, 400)}},
      {"finger",
       {Finger(SDL_FINGERDOWN, 3, 270.5f / 540, 480.5f / 960), Finger(SDL_FINGERMOTION, 3, 370.5f / 540, 400.5f / 960)},
       {Finger(SDL_FINGERUP, 3, 370.5f / 540, 400.5f / 960)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder->entries.clear();
    for (const SDL_Event& e : c.flick) Push(e);
    Frame();
    ASSERT_EQ(recorder->entries.size(), 1u);
    EXPECT_EQ(recorder->entries[0].kind, "down");
    EXPECT_FLOAT_EQ(recorder->entries[0].position.x, 270.5f);
    EXPECT_FLOAT_EQ(recorder->entries[0].position.y, 960.0f - 480.5f);

    Frame();
    ASSERT_EQ(recorder->entries.size(), 2u);
    EXPECT_EQ(recorder->entries[1].kind, "drag");
    EXPECT_FLOAT_EQ(recorder->entries[1].position.x, 370.5f);
    EXPECT_FLOAT_EQ(recorder->entries[1].position.y, 960.0f - 400.5f);

    for (const SDL_Event& e : c.lift) Push(e);
    Frame();
    ASSERT_EQ(recorder->entries.size(), 3u);
    EXPECT_EQ(recorder->entries[2].kind, "up");
  }
}

// A press that lands outside the pad and moves onto it in the same frame is no press of the pad.
TEST_F(SdlQueueTest, APressThatMovesOntoThePadWithinItsFrameMissesIt) {
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
  Push(Motion(270, 480));
  Frame();
  Frame();
  Push(Mouse(SDL_MOUSEBUTTONUP, 270, 480));
  Frame();
  EXPECT_TRUE(recorder->entries.empty());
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
