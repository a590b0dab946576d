/*
 * Puts unmarked, disabled, hidden and marked cameras into one world and asks Camera::Main which
 * one wins before and after the hidden one returns.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/world.h"

namespace engine {
namespace {

TEST(RenderCamera, MainIsFirstActiveEnabledCameraMarkedMain) {
  World world;
  EXPECT_EQ(Camera::Main(world), nullptr);
  world.CreateObject("Unmarked").AddComponent<Camera>();
  auto& disabled = world.CreateObject("Disabled").AddComponent<Camera>();
  disabled.isMain = true;
  disabled.SetEnabled(false);
  GameObject& hidden = world.CreateObject("Hidden");
  hidden.AddComponent<Camera>().isMain = true;
  hidden.SetActive(false);
  auto& main = world.CreateObject("Main Camera").AddComponent<Camera>();
  main.isMain = true;
  world.CreateObject("Later").AddComponent<Camera>().isMain = true;

  EXPECT_EQ(Camera::Main(world), &main);
  // Hidden was created before Main Camera, so once active it comes first among the marked cameras
  // and takes over.
  hidden.SetActive(true);
  EXPECT_EQ(Camera::Main(world), hidden.GetComponent<Camera>());
}

}  // namespace
}  // namespace engine
