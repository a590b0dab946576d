#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace engine {
namespace {

TEST(CameraRayTest, ScreenPointsAndWorldPointsRoundTrip) {
  World world;
  auto& camera = world.CreateObject("cam").AddComponent<Camera>();
  camera.transform().SetPositionAndRotation({1, 2, 3}, glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0)));
  const ScreenSize screen{540, 960};

  Ray centre = camera.ScreenPointToRay({270, 480}, screen);
  EXPECT_NEAR(glm::dot(centre.direction, camera.transform().Forward()), 1.0f, 1e-5f);

  // A point seen at a pixel lies on that pixel's ray, and in front of the camera.
  const glm::vec3 target{4, 5, 20};
  const glm::vec3 seen = camera.WorldToScreenPoint(target, screen);
  EXPECT_GT(seen.z, 0.0f);
  Ray ray = camera.ScreenPointToRay({seen.x, seen.y}, screen);
  const glm::vec3 toTarget = glm::normalize(target - ray.origin);
  EXPECT_NEAR(glm::dot(ray.direction, toTarget), 1.0f, 1e-5f);

  // Up on screen is up in the world for an upright camera; origin is bottom-left.
  EXPECT_GT(camera.WorldToScreenPoint(camera.transform().Position() + camera.transform().Forward() * 10.0f +
                                          glm::vec3(0, 1, 0), screen).y, 480.0f);
}

}  // namespace
}  // namespace engine
