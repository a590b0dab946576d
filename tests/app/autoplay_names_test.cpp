// The automatic player keeps the objects it presses by name; what it finds must be what a
// search of the world finds, however objects come, go, turn on and off or change names.

#include <gtest/gtest.h>

#include "app/autoplay_names.h"
#include "platform/component.h"
#include "platform/world.h"

namespace app {
namespace {

class Marker : public engine::Component {};

TEST(NamedObjects, FindsWhatASearchOfTheWorldFinds) {
  engine::World world;
  NamedObjects names;
  auto object = [&](const char* name, engine::Transform* parent = nullptr) -> engine::GameObject& {
    engine::GameObject& made = world.CreateObject(name, parent);
    made.AddComponent<Marker>();
    return made;
  };
  engine::GameObject& panel = object("Panel");
  engine::GameObject& first = object("btn", &panel.transform());
  engine::GameObject& second = object("btn");
  engine::GameObject& other = object("other");
  engine::GameObject* third = nullptr;
  auto expectSame = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const char* name : {"btn", "other", "none"}) EXPECT_EQ(names.Find(world, name), world.Find(name)) << name;
  };

  expectSame("at start: the first made wins");
  panel.SetActive(false);
  expectSame("the first under a hidden parent");
  second.SetActive(false);
  expectSame("neither shown");
  panel.SetActive(true);
  expectSame("the parent shown again");
  first.transform().SetParent(&second.transform());
  expectSame("moved under a hidden object");
  third = &object("btn");
  expectSame("a third made later");
  other.SetName("btn");
  expectSame("another renamed to the name");
  third->SetName("gone");
  expectSame("the third renamed away");
  world.Destroy(other);
  expectSame("the renamed one destroyed");
  second.SetActive(true);
  expectSame("all shown");
  // An object with no component in its whole tree is reached by no walk: the search decides.
  world.CreateObject("btn");
  second.SetActive(false);
  first.SetActive(false);
  expectSame("a bare object of the name");
}

}  // namespace
}  // namespace app
