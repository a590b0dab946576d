/*
 * Drives a world holding one main camera and two virtual cameras, and checks the pose and field of
 * view that CameraBrain writes to the output camera. The tests change a priority, blend time, time
 * scale or output camera, then call Step, since the effect is only read after a step. Blends take
 * 0.6 seconds here, so steps of 0.15 and 0.3 land on a quarter and a half.
 */
#include "platform/render/camera_brain.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace engine {
namespace {

// A main camera and two virtual cameras 10 apart on x, with different lenses and headings.
class CameraBrainTest : public ::testing::Test {
 protected:
  CameraBrainTest() {
    main = &world.CreateObject("Main Camera").AddComponent<Camera>();
    main->isMain = true;
    first = &Make("first", {0, 0, 0}, 0.0f, 40.0f);
    second = &Make("second", {10, 0, 0}, 90.0f, 80.0f);
    // At 1 the second camera loses to the first, whose priority is left at its default; the tests
    // raise it to 11 to make it win.
    second->priority = 1;
    // Makes the first camera live before a test body runs. Without this step, a later priority
    // change would be met as a first cut instead of a blend.
    world.Step(0.0f);
  }

  VirtualCamera& Make(const char* name, glm::vec3 at, float yaw, float fov) {
    auto& vcam = world.CreateObject(name).AddComponent<VirtualCamera>();
    vcam.transform().SetPositionAndRotation(at, glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
    vcam.lens.fieldOfView = fov;
    return vcam;
  }

  World world;
  Camera* main = nullptr;
  VirtualCamera* first = nullptr;
  VirtualCamera* second = nullptr;
  // Must stay declared after world, because members are initialised in declaration order.
  CameraBrain& brain = world.Service<CameraBrain>();
};

TEST_F(CameraBrainTest, FirstLiveCameraIsCutTo) {
  EXPECT_EQ(brain.LiveCamera(), first);
  EXPECT_FALSE(brain.IsBlending());
  EXPECT_EQ(main->transform().Position(), glm::vec3(0, 0, 0));
  EXPECT_FLOAT_EQ(main->fieldOfView, 40.0f);
}

TEST_F(CameraBrainTest, AMainCameraMadeAfterTheFirstOneWentIsDrivenToo) {
  world.Destroy(main->gameObject());
  // One step runs with no main camera at all, before its replacement exists.
  world.Step(0.1f);
  auto& later = world.CreateObject("Later Camera").AddComponent<Camera>();
  later.isMain = true;
  world.Step(0.1f);
  EXPECT_FLOAT_EQ(later.fieldOfView, 40.0f) << "the live virtual camera's lens, not the default 60";
}

TEST_F(CameraBrainTest, PriorityChangeBlendsWithEaseInOutOverTheBlendTime) {
  second->priority = 11;
  world.Step(0.15f);
  // A quarter of the time is less than a quarter of the way: the blend starts slowly.
  EXPECT_TRUE(brain.IsBlending());
  EXPECT_GT(main->transform().Position().x, 0.0f);
  EXPECT_LT(main->transform().Position().x, 2.5f);
  world.Step(0.15f);
  // Halfway in time is halfway in position, field of view and heading.
  EXPECT_NEAR(main->transform().Position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(main->fieldOfView, 60.0f, 1e-3f);
  EXPECT_NEAR(glm::degrees(glm::angle(main->transform().Rotation())), 45.0f, 1e-2f);
  world.Step(0.3f);
  EXPECT_FALSE(brain.IsBlending());
  EXPECT_EQ(main->transform().Position(), glm::vec3(10, 0, 0));
  EXPECT_FLOAT_EQ(main->fieldOfView, 80.0f);
}

TEST_F(CameraBrainTest, BlendTracksAMovingDestination) {
  second->priority = 11;
  world.Step(0.3f);
  second->transform().SetPosition({20, 0, 0});
  // No time passes, but the pose is worked out again: halfway from 0 to 20 is 10. A destination
  // stored at the start would still give 5.
  world.Step(0.0f);
  EXPECT_NEAR(main->transform().Position().x, 10.0f, 1e-4f);
  world.Step(0.3f);
  EXPECT_EQ(main->transform().Position(), glm::vec3(20, 0, 0));
}

TEST_F(CameraBrainTest, SwitchingBackMidBlendStartsFromWhatIsShown) {
  second->priority = 11;
  world.Step(0.3f);
  ASSERT_NEAR(main->transform().Position().x, 5.0f, 1e-4f);
  second->priority = 1;
  world.Step(0.0f);
  // No jump: the new blend starts at the half-way pose and heads back to the first camera.
  EXPECT_NEAR(main->transform().Position().x, 5.0f, 1e-4f);
  // The way back takes a full blend time of its own, though it covers only half the distance.
  world.Step(0.3f);
  world.Step(0.3f);
  EXPECT_EQ(main->transform().Position(), glm::vec3(0, 0, 0));
  EXPECT_FLOAT_EQ(main->fieldOfView, 40.0f);
}

TEST_F(CameraBrainTest, ZeroBlendTimeCuts) {
  brain.blendTime = 0.0f;
  second->priority = 11;
  world.Step(0.02f);
  EXPECT_FALSE(brain.IsBlending());
  EXPECT_EQ(main->transform().Position(), glm::vec3(10, 0, 0));
}

TEST_F(CameraBrainTest, BlendRunsOnScaledTime) {
  world.time().timeScale = 0.0f;
  second->priority = 11;
  // The step is longer than a whole blend, but scales to zero: the blend has begun and the camera
  // has not moved.
  world.Step(1.0f);
  EXPECT_TRUE(brain.IsBlending());
  EXPECT_EQ(main->transform().Position(), glm::vec3(0, 0, 0));
}

TEST_F(CameraBrainTest, ExplicitOutputCameraIsDriven) {
  auto& other = world.CreateObject("other").AddComponent<Camera>();
  brain.SetOutputCamera(&other);
  // A fresh value tells the two apart: main keeps the 40 it got in the fixture's step.
  first->lens.fieldOfView = 33.0f;
  world.Step(0.0f);
  EXPECT_FLOAT_EQ(other.fieldOfView, 33.0f);
  EXPECT_FLOAT_EQ(main->fieldOfView, 40.0f);
}

}  // namespace
}  // namespace engine
