// Scripted and automatic players share the pointer with a person at the window: between
// their own gestures they must leave it as the person holds it.

#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "app/input_script.h"
#include "platform/input.h"
#include "platform/world.h"

namespace app {
namespace {

TEST(PointerFeed, BetweenGesturesAPersonsPressIsLeftAlone) {
  engine::World world;
  ParsedScript later = ParseInputScript(R"([{"at": 5, "tap": [10, 10]}])", "later.json");
  ASSERT_TRUE(later.ok()) << later.error;
  InputScriptPlayer script(std::move(later.steps));
  AutoPlayer autoplayer;  // nothing in this world to press

  const glm::vec2 finger{200, 300};
  for (int frame = 0; frame < 3; ++frame) {
    world.input().FeedPointer(true, finger);  // what the window's events say
    ASSERT_FALSE(script.Feed(world, frame / 60.0, 1 / 60.0).has_value());
    autoplayer.Feed(world, frame / 60.0, 1 / 60.0);
    world.Step(1 / 60.0f);
    EXPECT_TRUE(world.input().PointerHeld()) << "frame " << frame;
    EXPECT_EQ(world.input().PointerPosition(), finger);
  }
}

}  // namespace
}  // namespace app
