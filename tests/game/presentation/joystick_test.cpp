/*
 * Checks how the joystick turns pointer positions into a direction, a handle position and a
 * published value, before, during and after a running game. The fixture records each value sent on
 * the level bus, and drags are given in radii of the stick's base, so an offset of 1 is its rim.
 * Game status events decide whether the dead zone, the clamp and the publishing apply, which is
 * why most tests start the game first. A second fixture leaves out the canvas.
 */
#include "game/presentation/joystick.h"

#include <gtest/gtest.h>

#include "game/common/custom_manager_events.h"
#include "tests/game/presentation/presentation_scene.h"

namespace qbtest {
namespace {

using Game::AxisOptions;
using Vellmark::ManagerFramework::Sub;

// Keeps the pushed values in order, each as a ground direction with the drag's length, so tests
// can check both the last value and how many were sent.
struct JoystickValues {
  using Arguments = Vellmark::ManagerFramework::Arguments;
  std::vector<std::pair<glm::vec3, float>> pushed;
  void Record(const Arguments& a) { pushed.emplace_back(a.Get<glm::vec3>(0), a.Get<float>(1)); }
};

class JoystickTest : public PresentationScene {
 protected:
  void SetUp() override {
    PresentationScene::SetUp();
    OpenPresentation();
    Vellmark::Managers::LevelManager::Instance()->Subscribe(Game::GlobalVariables::CustomManagerEvents::SendJoystickValue,
                                                            Sub<&JoystickValues::Record>(&values));
  }
  // The subscription points at this fixture's `values`, so it is removed, with the same event and
  // handler pair, before the base class takes the scene down.
  void TearDown() override {
    Vellmark::Managers::LevelManager::Instance()->Unsubscribe(
        Game::GlobalVariables::CustomManagerEvents::SendJoystickValue, Sub<&JoystickValues::Record>(&values));
    PresentationScene::TearDown();
  }
  // For status events without arguments; game over carries two and is published directly.
  void Status(const char* event) { Vellmark::Managers::GameManager::Instance()->_Bus().Publish(Vellmark::ManagerFramework::EventName(event), {}); }
  void Drag(glm::vec2 offset) { stick->OnDrag({StickPoint(offset), StickPoint(offset), {}}); }
  glm::vec2 HandleAt() const { return stick->handle->anchoredPosition; }

  JoystickValues values;
};

TEST_F(JoystickTest, DeadZoneAndClampWhileTheGameRuns) {
  Status("GameStatus_Start");
  // Negative settings are taken by their absolute value, as the next two checks show.
  stick->SetDeadZone(-0.2f);
  stick->SetHandleRange(-2.0f);
  EXPECT_FLOAT_EQ(stick->DeadZone(), 0.2f);
  EXPECT_FLOAT_EQ(stick->HandleRange(), 2.0f);

  Drag({0.0f, 0.5f});  // outside the dead zone: kept as dragged
  EXPECT_NEAR(stick->Direction().y, 0.5f, 1e-5f);
  // Direction times base radius times handle range: 0.5 * 100 * 2 = 100 units.
  EXPECT_NEAR(HandleAt().y, 0.5f * 100.0f * 2.0f, 1e-3f);

  // The handle stops at 1 * 100 * 2 = 200 units although the pointer is two radii out, while
  // listeners still receive the length of 2.
  Drag({2.0f, 0.0f});  // beyond the rim: unit length, the event keeps the raw length
  EXPECT_NEAR(stick->Direction().x, 1.0f, 1e-5f);
  EXPECT_NEAR(HandleAt().x, 200.0f, 1e-3f);
  ASSERT_FALSE(values.pushed.empty());
  EXPECT_NEAR(values.pushed.back().second, 2.0f, 1e-5f);
  EXPECT_NEAR(values.pushed.back().first.x, 1.0f, 1e-5f);

  // The length 0.1 is below the dead zone of 0.2. The pushed direction is still normalised, so z
  // is -1 and not -0.1.
  Drag({0.0f, -0.1f});  // inside the dead zone: zero, but the event still carries it
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
  EXPECT_EQ(HandleAt(), glm::vec2(0.0f));
  EXPECT_NEAR(values.pushed.back().second, 0.1f, 1e-5f);
  EXPECT_NEAR(values.pushed.back().first.z, -1.0f, 1e-5f);  // screen up is ground forward
}

TEST_F(JoystickTest, OutsideARunningGameDragsAreRawAndSilent) {
  stick->OnPointerDown({StickPoint({0.5f, 0.0f}), {}, {}});
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));  // the press is ignored
  Drag({3.0f, 0.0f});
  EXPECT_NEAR(stick->Direction().x, 3.0f, 1e-4f);  // no clamp
  EXPECT_TRUE(values.pushed.empty());
  stick->OnPointerUp({});
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
  ASSERT_EQ(values.pushed.size(), 1u);  // the release event goes out anyway
  EXPECT_EQ(values.pushed[0].second, 0.0f);

  // Starting and then ending the game must bring back the raw, silent drags; the count stays at
  // the one release event from before.
  Status("GameStatus_Start");
  Vellmark::Managers::GameManager::Instance()->_Bus().Publish("GameStatus_GameOver", {false, 0.0f});
  Drag({3.0f, 0.0f});
  EXPECT_NEAR(stick->Direction().x, 3.0f, 1e-4f);
  EXPECT_TRUE(values.pushed.size() == 1u);
}

TEST_F(JoystickTest, AxisRestrictionDropsTheOtherAxisBeforeTheLength) {
  Status("GameStatus_Start");
  stick->SetAxisOptions(AxisOptions::Horizontal);
  Drag({0.0f, 0.8f});
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
  stick->SetAxisOptions(AxisOptions::Vertical);
  // Only y survives the restriction, so the direction is 0.4 long and not the 0.5 of the whole
  // drag.
  Drag({0.3f, 0.4f});
  EXPECT_NEAR(stick->Direction().x, 0.0f, 1e-6f);
  EXPECT_NEAR(stick->Direction().y, 0.4f, 1e-5f);
  // A restricted axis snaps by sign alone.
  stick->SetSnapY(true);
  // The snap takes effect without another drag: the 0.4 left by the last one now reads as 1.
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f, 1.0f));
}

TEST_F(JoystickTest, SnappingOnBothAxes) {
  Status("GameStatus_Start");
  stick->SetSnapX(true);
  stick->SetSnapY(true);
  // With both axes snapping, the angle decides. A diagonal sets both components, while (0.3,
  // -0.95), about 17 degrees off the vertical, keeps only y. A zero input has no angle and must
  // stay zero.
  const struct {
    glm::vec2 input, direction;
  } cases[] = {
      {{0.5f, 0.5f}, {1, 1}}, {{0.1f, 0.9f}, {0, 1}}, {{0.9f, 0.1f}, {1, 0}}, {{0.3f, -0.95f}, {0, -1}},
      {{-0.7f, -0.7f}, {-1, -1}}, {{0.0f, 0.0f}, {0, 0}},
  };
  for (const auto& c : cases) {
    Drag(c.input);
    EXPECT_EQ(stick->Direction(), c.direction) << c.input.x << "," << c.input.y;
  }
}

// The canvas object exists but has no canvas component, so the joystick finds none among its
// parents.
class JoystickWithoutCanvasTest : public PresentationScene {
 protected:
  void SetUp() override {
    PresentationScene::SetUp();
    OpenPresentation(false);
  }
};

TEST_F(JoystickWithoutCanvasTest, LogsOnceAndIgnoresDrags) {
  EXPECT_EQ(world->console().ErrorCount(), 1);
  Vellmark::Managers::GameManager::Instance()->_Bus().Publish("GameStatus_Start", {});
  // 130 pixels right of the centre, which would give a clear direction if a canvas were present.
  // The second drag shows that the error is not logged again per event.
  stick->OnDrag({{400.0f, 480.0f}, {}, {}});
  stick->OnDrag({{400.0f, 500.0f}, {}, {}});
  EXPECT_EQ(stick->Direction(), glm::vec2(0.0f));
  EXPECT_EQ(world->console().ErrorCount(), 1);
}

}  // namespace
}  // namespace qbtest
