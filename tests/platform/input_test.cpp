/*
 * Checks the pointer and key state that a world's Input reports. Each test that reads edges feeds
 * raw state, calls World::Step to take it over and then reads, since what is fed shows only from
 * the next frame. The two table tests run one world through all their rows, so a row's expected
 * edges depend on the rows before it and their order matters.
 */
#include "platform/input.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/world.h"

namespace engine {
namespace {

// One frame: the state fed before it and the edges read during it ("D" down, "H" held, "U" up).
struct Frame {
  bool fedPressed;
  std::string seen;
};

std::string Edges(const Input& input) {
  std::string s;
  if (input.PointerDown()) s += 'D';
  if (input.PointerHeld()) s += 'H';
  if (input.PointerUp()) s += 'U';
  return s;
}

TEST(Input, PointerEdgesComeFromTheFedState) {
  const std::vector<Frame> frames = {
      {false, ""}, {true, "DH"}, {true, "H"}, {false, "U"}, {false, ""}, {true, "DH"}, {false, "U"},
  };
  World world;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    // The position changes in released frames too: frame 3 is not pressed, yet x must read 30.
    world.input().FeedPointer(frames[i].fedPressed, {10.0f * float(i), 5});
    world.Step(0.01f);
    EXPECT_EQ(Edges(world.input()), frames[i].seen) << "frame " << i;
    EXPECT_EQ(world.input().PointerPosition().x, 10.0f * float(i));
  }
}

TEST(Input, PointerStateHoldsUntilFedAgain) {
  World world;
  world.input().FeedPointer(true, {1, 1});
  world.Step(0.01f);
  // Nothing is fed before this second step, so the press carries over: it loses its D edge but
  // stays H.
  world.Step(0.01f);
  EXPECT_EQ(Edges(world.input()), "H");
  EXPECT_EQ(world.input().TouchCount(), 1);
}

TEST(Input, KeyIsDownForExactlyOneFrame) {
  World world;
  world.input().FeedKeyDown(Key::F9);
  EXPECT_FALSE(world.input().KeyDown(Key::F9)) << "fed state shows only from the next frame";
  world.Step(0.01f);
  EXPECT_TRUE(world.input().KeyDown(Key::F9));
  EXPECT_FALSE(world.input().KeyDown(Key::F8));
  world.Step(0.01f);
  EXPECT_FALSE(world.input().KeyDown(Key::F9));
}

// Held keys as a window feeds them: "D" down, "H" held, "U" up, per frame.
TEST(Input, HeldKeysHaveEdgesFromThisAndThePreviousFrame) {
  struct KeyFrame {
    std::optional<bool> fed;  // none: not fed before this frame
    bool tap;
    std::string seen;
  };
  // Frame 6 taps a released key: it reads as down and held for that frame, then as up in frame 7
  // with no release fed. Frame 9 taps a key held since frame 8 and gives a second D without a U
  // between.
  const std::vector<KeyFrame> frames = {
      {std::nullopt, false, ""}, {true, false, "DH"}, {std::nullopt, false, "H"}, {true, false, "H"},
      {false, false, "U"},       {std::nullopt, false, ""}, {std::nullopt, true, "DH"}, {std::nullopt, false, "U"},
      {true, false, "DH"},       {std::nullopt, true, "DH"}, {false, false, "U"},
  };
  World world;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].fed) world.input().FeedKey(Key::Space, *frames[i].fed);
    if (frames[i].tap) world.input().FeedKeyDown(Key::Space);
    world.Step(0.01f);
    const Input& input = world.input();
    std::string seen;
    if (input.KeyDown(Key::Space)) seen += 'D';
    if (input.KeyHeld(Key::Space)) seen += 'H';
    if (input.KeyUp(Key::Space)) seen += 'U';
    EXPECT_EQ(seen, frames[i].seen) << "frame " << i;
    EXPECT_FALSE(input.KeyHeld(Key::Enter) || input.KeyDown(Key::Enter) || input.KeyUp(Key::Enter));
  }
}

TEST(Input, KeyNamesRoundTrip) {
  for (Key key : {Key::Escape, Key::Space, Key::F1, Key::F12}) {
    EXPECT_EQ(KeyFromName(KeyName(key)), key);
  }
  EXPECT_FALSE(KeyFromName("None").has_value());
  // Lookup is case-sensitive, so the name has to match exactly.
  EXPECT_FALSE(KeyFromName("f9").has_value());
}

}  // namespace
}  // namespace engine
