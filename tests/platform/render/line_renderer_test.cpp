/*
 * Sets end points and materials on two line renderers that start with one shared red material, and
 * checks that a change to one does not reach the other.
 */
#include "platform/render/line_renderer.h"

#include <memory>

#include <gtest/gtest.h>

#include "platform/world.h"
#include "tests/support/expect_near.h"

namespace engine {
namespace {

TEST(LineRendererTest, HoldsTwoPointsAndItsOwnMaterial) {
  World world;
  auto shared = std::make_shared<Material>("Beam", Color(1, 0, 0));
  auto& a = world.CreateObject("a").AddComponent<LineRenderer>();
  auto& b = world.CreateObject("b").AddComponent<LineRenderer>();
  a.SetSharedMaterial(shared);
  b.SetSharedMaterial(shared);

  a.SetPosition(0, {1, 2, 3});
  a.SetPosition(1, {4, 5, 6});
  qbtest::ExpectNear(a.GetPosition(0), {1, 2, 3});
  qbtest::ExpectNear(a.GetPosition(1), {4, 5, 6});
  a.SetPosition(0, glm::vec3(0.0f));
  a.SetPosition(1, glm::vec3(0.0f));  // collapsed
  qbtest::ExpectNear(a.GetPosition(1), glm::vec3(0.0f));
  EXPECT_EQ(LineRenderer::positionCount, 2);

  // material() gives a its own copy, so turning it green leaves b's material and the shared asset
  // red.
  a.material().color = Color(0, 1, 0);
  EXPECT_EQ(b.sharedMaterial()->color.g, 0.0f);
  EXPECT_EQ(shared->color.r, 1.0f);
  a.SetEnabled(false);
  EXPECT_FALSE(a.enabled());
}

}  // namespace
}  // namespace engine
