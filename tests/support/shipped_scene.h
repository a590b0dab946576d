#pragma once
// The shipped scene in a world of its own, for tests that play it by hand: made, stepped,
// pressed, and asked where its UI lies.

#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "app/component_registry.h"
#include "app/game_session.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "tests/support/temp_dir.h"

namespace qbtest {

/// The object called `name` in `world`, shown or not; throws when there is none.
inline engine::GameObject& NamedObject(engine::World& world, const std::string& name) {
  for (engine::RectTransform* rect : world.FindObjectsOfType<engine::RectTransform>(true)) {
    if (rect->gameObject().Name() == name) return rect->gameObject();
  }
  throw std::runtime_error("no " + name + " in the scene");
}

/// Where the shipped scene lays out the UI object called `name` (shown or not) on a screen of
/// `size`, in pixels from the bottom left.
inline engine::Rect LaidOut(const std::string& name, engine::ScreenSize size) {
  engine::AssetDatabase database(engine::DefaultAssetDir(), app::GameTypes());
  engine::SceneErrors errors;
  auto scene = app::LoadCheckedScene(database, app::kMainScene, errors);
  EXPECT_TRUE(scene && errors.empty());
  if (!scene) return {};
  TempDir folder{"qb_layout"};
  engine::World world(engine::WorldOptions{.dataDir = folder.path(), .assetDir = engine::DefaultAssetDir(), .seed = 1});
  world.SetScreenSize(size);
  world.LoadScene(*scene);
  world.Step(1.0f / 60);
  try {
    return NamedObject(world, name).GetComponent<engine::RectTransform>()->ScreenRect();
  } catch (const std::runtime_error& e) {
    ADD_FAILURE() << e.what();
    return {};
  }
}

/// A fixture that launches the shipped scene over one data folder, as often as a test asks.
class ShippedScene : public ::testing::Test {
 public:
  /// Coarse enough to keep long plays quick.
  static constexpr float kStep = 1.0f / 30;

 protected:
  /// A new world on the same data folder, past the start-up timers.
  void Launch(std::uint32_t seed = 5) {
    world.reset();
    auto scene = app::LoadCheckedScene(database, app::kMainScene, errors);
    ASSERT_TRUE(scene);
    world = std::make_unique<engine::World>(
        engine::WorldOptions{.dataDir = data.path(), .assetDir = engine::DefaultAssetDir(), .seed = seed});
    world->LoadScene(*scene);
    ASSERT_TRUE(errors.empty());
    Frames(6);
  }
  void TearDown() override { world.reset(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(kStep);
  }
  /// Presses and releases the pointer on the middle of a shown UI object.
  void Click(const std::string& name) {
    engine::GameObject* object = world->Find(name);
    ASSERT_NE(object, nullptr) << name << " is hidden or missing";
    const glm::vec2 at = object->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    world->input().FeedPointer(true, at);
    Frames(1);
    world->input().FeedPointer(false, at);
    Frames(2);
  }
  engine::GameObject& Object(const std::string& name) { return NamedObject(*world, name); }

  TempDir data{"qb_shipped"};
  engine::AssetDatabase database{engine::DefaultAssetDir(), app::GameTypes()};
  engine::SceneErrors errors;
  std::unique_ptr<engine::World> world;
};

}  // namespace qbtest
