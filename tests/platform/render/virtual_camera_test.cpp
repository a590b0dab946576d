#include "platform/render/virtual_camera.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/render/camera_brain.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace engine {
namespace {

TEST(VirtualCameraTest, PoseFollowsTheTargetThroughTheOffsetAndKeepsItsOwnRotation) {
  World world;
  auto& vcam = world.CreateObject("vcam").AddComponent<VirtualCamera>();
  const glm::quat tilt = glm::angleAxis(glm::radians(40.0f), glm::vec3(1, 0, 0));
  vcam.transform().SetPositionAndRotation({9, 9, 9}, tilt);
  vcam.lens.fieldOfView = 42.0f;

  // Without a target the camera stands where its object stands.
  CameraPose pose = vcam.State();
  EXPECT_EQ(pose.position, glm::vec3(9, 9, 9));
  EXPECT_FLOAT_EQ(pose.fieldOfView, 42.0f);

  auto& target = world.CreateObject("turret").transform();
  target.SetPosition({1, 2, 3});
  vcam.follow = &target.gameObject();
  vcam.body.followOffset = {0, 5, -7};
  pose = vcam.State();
  EXPECT_EQ(pose.position, glm::vec3(1, 7, -4));
  EXPECT_FLOAT_EQ(glm::dot(pose.rotation, tilt), 1.0f);

  // A destroyed target leaves the camera at its own place rather than reading a dead object.
  world.Destroy(target.gameObject());
  EXPECT_EQ(vcam.State().position, glm::vec3(9, 9, 9));
}

TEST(VirtualCameraTest, OnlyActiveCamerasCompeteForTheBrain) {
  World world;
  auto& brain = world.Service<CameraBrain>();
  auto& a = world.CreateObject("a").AddComponent<VirtualCamera>();
  auto& b = world.CreateObject("b").AddComponent<VirtualCamera>();
  world.Step(0.0f);
  // Equal priorities: the one enabled last is live.
  EXPECT_EQ(brain.LiveCamera(), &b);

  b.SetEnabled(false);
  world.Step(0.0f);
  EXPECT_EQ(brain.LiveCamera(), &a);

  b.SetEnabled(true);
  a.priority = 11;
  world.Step(0.0f);
  EXPECT_EQ(brain.LiveCamera(), &a);

  world.Destroy(a.gameObject());
  world.Step(0.0f);
  EXPECT_EQ(brain.LiveCamera(), &b);
}

}  // namespace
}  // namespace engine
