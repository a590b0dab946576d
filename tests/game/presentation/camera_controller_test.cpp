/*
 * Checks how the virtual cameras zoom, take turns and follow their turrets, and how a vertical
 * swipe selects a turret. Both fixtures build the presentation scene, whose zoom ends are field of
 * view 40 and 80, offsets (10, -10) and (30, -30), pitch 30 and 60. Tests call the controller
 * directly or publish on the manager buses, then step the world by sixtieths of a second, since
 * tweens and pointer input advance only with frames.
 */
#include "game/presentation/camera_controller.h"

#include <gtest/gtest.h>

#include "game/common/custom_manager_events.h"
#include "platform/input.h"
#include "platform/tween.h"
#include "tests/game/presentation/presentation_scene.h"

namespace qbtest {
namespace {

using Game::GlobalVariables::CustomManagerEvents;

class CameraControllerTest : public PresentationScene {
 protected:
  void SetUp() override {
    PresentationScene::SetUp();
    OpenPresentation();
  }
  void LayerCompleted(float ratio, int laserID) {
    Vellmark::Managers::LevelManager::Instance()->_Bus().Publish(CustomManagerEvents::LayerCompleted, {ratio, laserID});
  }
  // Rounds to the nearest whole frame, so a product such as 0.2f * 60 that lands just under 12
  // still gives 12 steps and not 11.
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) world->Step(1.0f / 60.0f);
  }
};

// Offset, pitch and field of view all move in proportion to the ratio, held at the two ends.
TEST_F(CameraControllerTest, ZoomRatiosInterpolateLinearlyAndAreClampedToTheTwoEnds) {
  // At ratio 0.25 the field of view is 40 + 0.25 * 40 = 50, the height 10 + 0.25 * 20 = 15 and the
  // pitch 30 + 0.25 * 30 = 37.5. Ratios -1 and 2 must match the rows for 0 and 1.
  const struct {
    float ratio, fov, offsetY, offsetZ, pitch;
  } cases[] = {
      {-1.0f, 40.0f, 10.0f, -10.0f, 30.0f}, {0.0f, 40.0f, 10.0f, -10.0f, 30.0f}, {0.25f, 50.0f, 15.0f, -15.0f, 37.5f},
      {0.5f, 60.0f, 20.0f, -20.0f, 45.0f},  {0.75f, 70.0f, 25.0f, -25.0f, 52.5f}, {1.0f, 80.0f, 30.0f, -30.0f, 60.0f},
      {2.0f, 80.0f, 30.0f, -30.0f, 60.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ratio);
    cameras->CalculateCameraProperties(Vcam(1), c.ratio, 0.0f);
    world->Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(Vcam(1).lens.fieldOfView, c.fov);
    EXPECT_FLOAT_EQ(Vcam(1).body.followOffset.y, c.offsetY);
    EXPECT_FLOAT_EQ(Vcam(1).body.followOffset.z, c.offsetZ);
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(Vcam(1).transform().LocalRotation()).x), c.pitch, 1e-2f);
  }
}

TEST_F(CameraControllerTest, ZoomStepTweensOverItsDuration) {
  // A zero duration puts the camera at the near end first, so the one-second zoom below has a
  // known start.
  cameras->CalculateCameraProperties(Vcam(0), 0.0f, 0.0f);
  cameras->CalculateCameraProperties(Vcam(0), 1.0f, 1.0f);
  Seconds(0.5f);
  EXPECT_GT(Vcam(0).lens.fieldOfView, 40.0f);
  EXPECT_LT(Vcam(0).lens.fieldOfView, 80.0f);
  // 1.1 seconds in total, just past the tween's end, where the values must equal the far end and
  // not merely approach it.
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(Vcam(0).lens.fieldOfView, 80.0f);
  EXPECT_FLOAT_EQ(Vcam(0).body.followOffset.z, -30.0f);
  EXPECT_NEAR(glm::degrees(glm::eulerAngles(Vcam(0).transform().LocalRotation()).x), 60.0f, 1e-2f);
}

TEST_F(CameraControllerTest, ResetAtLevelStartIsNotOverwrittenByARunningZoom) {
  cameras->CalculateCameraProperties(Vcam(0), 1.0f, 1.0f);
  Seconds(0.2f);
  cameras->CalculateCameraProperties(Vcam(0), 0.0f, 0.0f);  // what "InitLevel" does
  // Runs beyond the first zoom's full second: were that tween still alive, it would carry the
  // field of view back to 80.
  Seconds(1.0f);
  EXPECT_FLOAT_EQ(Vcam(0).lens.fieldOfView, 40.0f);
  EXPECT_FLOAT_EQ(Vcam(0).body.followOffset.y, 10.0f);
}

TEST_F(CameraControllerTest, SwitchCameraSetsPriorities) {
  cameras->SetCamera(2);
  EXPECT_EQ(Vcam(0).priority, 1);
  EXPECT_EQ(Vcam(2).priority, 11);
  // No camera has index 7, so each one drops to the low priority and none is raised.
  cameras->SetCamera(7);
  for (int i = 0; i < turretCount; ++i) EXPECT_EQ(Vcam(i).priority, 1);
  Game::LaserManager::Instance()->_Bus().Publish(CustomManagerEvents::SwitchCamera, {1});
  EXPECT_EQ(Vcam(1).priority, 11);
}

TEST_F(CameraControllerTest, LayerOfATurretThatIsNotCurrentChangesNoCamera) {
  ASSERT_EQ(Lasers().CurrentLaserID(), 0);
  cameras->CalculateCameraProperties(Vcam(1), 0.0f, 0.0f);
  // The ratio is for turret 1 while turret 0 is current. Without the check on the current turret,
  // camera 1 would move to 60.
  LayerCompleted(0.5f, 1);
  Seconds(1.2f);
  EXPECT_FLOAT_EQ(Vcam(1).lens.fieldOfView, 40.0f);

  LayerCompleted(0.5f, 0);
  Seconds(1.2f);
  EXPECT_FLOAT_EQ(Vcam(0).lens.fieldOfView, 60.0f);
  // Moving on keeps the zoom each camera last received.
  Lasers().IncrementCurrentLaser();
  Seconds(0.1f);
  EXPECT_FLOAT_EQ(Vcam(0).lens.fieldOfView, 60.0f);
  EXPECT_FLOAT_EQ(Vcam(1).lens.fieldOfView, 40.0f);
}

TEST_F(CameraControllerTest, FollowTargetsGoToTheCamerasInOrder) {
  auto& setter = world->CreateObject("Targets").AddComponent<Game::CameraTargetSetter>();
  for (int i = 0; i < turretCount; ++i) setter.targets.push_back(Turret(i));
  Frames(1);  // its start pushes the list
  for (int i = 0; i < turretCount; ++i) EXPECT_EQ(Vcam(i).follow.Get(), &Turret(i));
}

class SwipeTest : public PresentationScene {
 protected:
  void SetUp() override {
    PresentationScene::SetUp();
    OpenPresentation();
    Frames(1);
  }
  // Press, move and release each get their own frame, because input is sampled once per frame and
  // a press and release fed together would not be seen as a drag.
  void Swipe(glm::vec2 from, glm::vec2 to) {
    world->input().FeedPointer(true, from);
    Frames(1);
    world->input().FeedPointer(true, to);
    Frames(1);
    world->input().FeedPointer(false, to);
    Frames(1);
  }
};

TEST_F(SwipeTest, TwoHundredPixelsMoveOneTurret) {
  ASSERT_EQ(Lasers().LaserIndex(), 0);
  // 199 pixels stay just short of the threshold; the next swipe covers exactly 200, which already
  // counts.
  Swipe({100, 100}, {100, 299});
  EXPECT_EQ(Lasers().LaserIndex(), 0);
  Swipe({100, 100}, {100, 300});  // released higher: the next turret
  EXPECT_EQ(Lasers().LaserIndex(), 1);
  Swipe({100, 800}, {100, 500});  // released lower: the previous one
  EXPECT_EQ(Lasers().LaserIndex(), 0);
}

TEST_F(SwipeTest, AVerticalSwingOfTheJoystickIsNoSwipe) {
  // Starts inside the joystick's base and travels 3.5 radii, 350 pixels, so only its starting
  // point keeps it from counting as a swipe.
  Swipe(StickPoint({0.0f, -0.5f}), StickPoint({0.0f, 3.0f}));
  EXPECT_EQ(Lasers().LaserIndex(), 0);
  // The same kind of movement from outside the base still works, so the ignored drag leaves
  // nothing behind.
  Swipe({100, 100}, {100, 400});
  EXPECT_EQ(Lasers().LaserIndex(), 1);
}

}  // namespace
}  // namespace qbtest
