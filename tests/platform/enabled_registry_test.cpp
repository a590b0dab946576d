/*
 * Checks that the world's registry of enabled mesh filters follows switches of the component
 * itself, of its parent object and destruction, looking each filter up by address in the live item
 * list.
 */
#include "platform/enabled_registry.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/render/mesh_renderer.h"
#include "platform/world.h"

namespace engine {
namespace {

bool Holds(World& world, const MeshFilter& filter) {
  const auto& items = world.Service<EnabledRegistry<MeshFilter>>().Items();
  return std::find(items.begin(), items.end(), &filter) != items.end();
}

TEST(EnabledRegistry, HoldsExactlyTheEnabledComponentsOnActiveObjects) {
  World world;
  GameObject& parent = world.CreateObject("Parent");
  auto& a = world.CreateObject("A", &parent.transform()).AddComponent<MeshFilter>();
  auto& b = world.CreateObject("B").AddComponent<MeshFilter>();
  auto& c = world.CreateObject("C").AddComponent<MeshFilter>();
  EXPECT_EQ(world.Service<EnabledRegistry<MeshFilter>>().Items().size(), 3u);

  b.SetEnabled(false);
  // The enabled flag of a is never touched here; a drops out only because its parent goes
  // inactive, while b drops out through its own flag.
  parent.SetActive(false);
  EXPECT_FALSE(Holds(world, a));
  EXPECT_FALSE(Holds(world, b));
  EXPECT_TRUE(Holds(world, c));

  // Removal swaps slots; the ones that moved must still be found and removed.
  parent.SetActive(true);
  b.SetEnabled(true);
  c.SetEnabled(false);
  a.SetEnabled(false);
  EXPECT_FALSE(Holds(world, a));
  EXPECT_TRUE(Holds(world, b));
  EXPECT_FALSE(Holds(world, c));
  EXPECT_EQ(world.Service<EnabledRegistry<MeshFilter>>().Items().size(), 1u);

  world.Destroy(b.gameObject());
  // The step lets the destroy take effect. The other two filters are still disabled from above, so
  // nothing may be left once b is gone.
  world.Step(0.02f);
  EXPECT_TRUE(world.Service<EnabledRegistry<MeshFilter>>().Items().empty());
}

}  // namespace
}  // namespace engine
