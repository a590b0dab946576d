#include "app/autoplay_names.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/world.h"

namespace app {

// The world lists its objects to no one, so they are reached from the components' objects
// through the hierarchy; a tree without any component is missed, and then the count tells.
void NamedObjects::Collect(engine::World& world) {
  std::vector<engine::Transform*> stack;
  engine::GameObject* last = nullptr;
  for (engine::Component* component : world.FindObjectsOfType<engine::Component>(true)) {
    if (&component->gameObject() == last) continue;  // an object's components come together
    last = &component->gameObject();
    stack.push_back(&last->transform().Root());
  }
  std::sort(stack.begin(), stack.end());
  stack.erase(std::unique(stack.begin(), stack.end()), stack.end());
  std::vector<std::vector<engine::GameObject*>> found(_named.size());
  std::size_t seen = 0;
  while (!stack.empty()) {
    engine::Transform* t = stack.back();
    stack.pop_back();
    ++seen;
    for (std::size_t i = 0; i < _named.size(); ++i) {
      if (t->gameObject().Name() == _named[i].name) found[i].push_back(&t->gameObject());
    }
    stack.insert(stack.end(), t->Children().begin(), t->Children().end());
  }
  for (std::size_t i = 0; i < _named.size(); ++i) {
    // The world keeps its objects in creation order, which their instance ids follow.
    std::sort(found[i].begin(), found[i].end(), [](const engine::GameObject* a, const engine::GameObject* b) {
      return a->InstanceId() < b->InstanceId();
    });
    _named[i].objects.assign(found[i].begin(), found[i].end());
    _named[i].stamp = engine::GameObject::NameStamp(_named[i].name);
  }
  _allSeen = seen == world.ObjectCount();
}

engine::GameObject* NamedObjects::Find(engine::World& world, std::string_view name) {
  auto named = std::find_if(_named.begin(), _named.end(), [&](const Named& n) { return n.name == name; });
  if (named == _named.end()) {
    _named.emplace_back().name = name;
    Collect(world);
    named = _named.end() - 1;
  } else if (named->stamp != engine::GameObject::NameStamp(name)) {
    Collect(world);
  }
  if (!_allSeen) return world.Find(name);
  // No object was made or renamed since: the first of these that is active is the one.
  for (const engine::Ref<engine::GameObject>& ref : named->objects) {
    engine::GameObject* object = ref.Get();
    if (object && object->ActiveInHierarchy() && !object->IsDestroyRequested()) return object;
  }
  return nullptr;
}

}  // namespace app
