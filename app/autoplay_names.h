#pragma once
// Objects by name for the automatic player, as `World::Find` gives them, without a search of
// every object at each decision: the objects of each name asked for are kept, and collected
// again only once an object of one of those names has been made, or one renamed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ref.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace app {

class NamedObjects {
 public:
  /// The first active object named `name` that is not being destroyed, or null.
  engine::GameObject* Find(engine::World& world, std::string_view name);

 private:
  struct Named {
    std::string name;
    std::vector<engine::Ref<engine::GameObject>> objects;  // in creation order
    std::uint64_t stamp = 0;  // GameObject::NameStamp(name) when they were collected
  };
  void Collect(engine::World& world);

  std::vector<Named> _named;
  bool _allSeen = false;  // every object of the world was reached when they were collected
};

}  // namespace app
