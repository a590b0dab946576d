#include "platform/render/renderer.h"

#include <memory>

#include <gtest/gtest.h>

#include "platform/world.h"

namespace engine {
namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

TEST(RenderMaterial, InstancesNeverReachOtherRenderersOrTheAsset) {
  World world;
  auto body = std::make_shared<Material>("TurretBody", Color::White());
  auto trim = std::make_shared<Material>("TurretTrim", Color::White());
  auto& first = world.CreateObject("Turret1").AddComponent<Renderer>();
  auto& second = world.CreateObject("Turret2").AddComponent<Renderer>();
  first.SetSharedMaterials({body, trim});
  second.SetSharedMaterials({body, trim});

  first.material(1).color = kRed;
  second.material(1).color = kBlue;
  EXPECT_EQ(first.material(1).color, kRed);  // the same instance on every later access
  EXPECT_EQ(second.material(1).color, kBlue);
  EXPECT_EQ(trim->color, Color::White());
  EXPECT_EQ(first.material(1).name, "TurretTrim (Instance)");
  EXPECT_EQ(first.SharedMaterials()[1].get(), &first.material(1));  // the copy now fills the slot
  EXPECT_EQ(first.sharedMaterial(), body);  // untouched slots stay shared
  EXPECT_EQ(second.sharedMaterial(), body);

  // A material assigned after the copy is copied afresh on the next access.
  auto gold = std::make_shared<Material>("Gold", kBlue);
  first.SetSharedMaterial(gold);
  first.material().color = kRed;
  EXPECT_EQ(gold->color, kBlue);
  EXPECT_EQ(first.material().name, "Gold (Instance)");

  // A renderer without materials gets a default instance of its own.
  auto& bare = world.CreateObject("Bare").AddComponent<Renderer>();
  bare.material().color = kRed;
  EXPECT_EQ(bare.sharedMaterial()->color, kRed);
}

}  // namespace
}  // namespace engine
