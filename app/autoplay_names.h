#pragma once
// Objects by name for the automatic player, as `World::Find` gives them, without a search of
// every object at each decision: the objects of each name asked for are kept, and collected
// again only once an object anywhere has been made or renamed.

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
  };
  void Collect(engine::World& world);

  std::vector<Named> _named;
  std::uint64_t _stamp = 0;  // GameObject::NamesStamp() when they were collected
  bool _collected = false;
  bool _allSeen = false;  // every object of the world was reached when they were collected
};

}  // namespace app
