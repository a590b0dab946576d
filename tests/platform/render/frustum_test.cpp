/*
 * Tests the frustum built from a camera's projection times view matrix, and the radius of a sphere
 * around a transformed unit cube. One test places spheres around the edges of the view, the other
 * measures the cube's corners by hand.
 */
#include "platform/render/frustum.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/render/camera.h"
#include "platform/world.h"

namespace engine {
namespace {

TEST(RenderFrustum, KeepsWhatTouchesTheViewAndDropsWhatLiesWhollyOutside) {
  World world;
  auto& camera = world.CreateObject("Camera").AddComponent<Camera>();
  camera.fieldOfView = 60.0f;
  camera.nearClipPlane = 0.3f;
  camera.farClipPlane = 100.0f;
  const Frustum frustum(camera.ProjectionMatrix({500, 500}) * camera.ViewMatrix());

  // At 10 m ahead the sides stand 5.77 m off the axis.
  struct Case {
    const char* name;
    glm::vec3 centre;
    float radius;
    bool seen;
  };
  // At z = 10 the half width is 10 * tan 30 = 5.77. A sphere at x = 6.2 is (6.2 - 5.77) * cos 30 =
  // 0.37 from the side plane, within its radius of 1; at x = 7 the distance is 1.06, so it is
  // dropped.
  const Case cases[] = {
      {"ahead", {0, 0, 10}, 0.5f, true},
      {"behind", {0, 0, -5}, 0.5f, false},
      {"straddles the right side", {6.2f, 0, 10}, 1.0f, true},
      {"just past the right side", {7.0f, 0, 10}, 1.0f, false},
      {"past the left side", {-9.0f, 0, 10}, 1.0f, false},
      {"above", {0, 9.0f, 10}, 1.0f, false},
      {"around the eye", {0, 0, 0}, 0.5f, true},
      {"beyond the far plane", {0, 0, 102}, 1.0f, false},
      {"reaching over the far plane", {0, 0, 100.5f}, 1.0f, true},
  };
  for (const Case& c : cases) EXPECT_EQ(frustum.MaySee(c.centre, c.radius), c.seen) << c.name;
}

TEST(RenderFrustum, UnitShapeRadiusReachesEveryCornerAlsoUnderShear) {
  // A child turned 45° under a parent stretched tenfold along y: its axes are not at right angles.
  const glm::mat4 parent = glm::scale(glm::translate(glm::mat4(1.0f), {3, 4, 5}), {1.0f, 10.0f, 1.0f});
  // Taking these axes as perpendicular would give half the root of 50.5 + 50.5 + 1, about 5.05,
  // while the farthest corner is about 7.09 from the centre.
  const glm::mat4 sheared = parent * glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0, 0, 1));
  const glm::mat4 plain = glm::scale(glm::mat4(1.0f), {0.5f, 2.0f, 1.0f});
  for (const glm::mat4& model : {sheared, plain}) {
    const float radius = Frustum::UnitShapeRadius(model);
    float farthest = 0.0f;
    for (int corner = 0; corner < 8; ++corner) {
      // The three bits of corner choose the signs of x, y and z, so 0 to 7 visits each corner
      // once.
      const glm::vec3 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
      farthest = std::max(farthest, glm::length(glm::vec3(model * glm::vec4(local, 1.0f)) - glm::vec3(model[3])));
    }
    EXPECT_GE(radius, farthest - 1e-4f);
    EXPECT_LE(radius, farthest + 1e-4f) << "as tight as the corners allow";
  }
}

}  // namespace
}  // namespace engine
