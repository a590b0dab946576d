/*
 * Names objects by their path when a tree check reports a fault, and looks up registered classes
 * by name.
 */
#include "platform/scene/type_registry.h"

#include <algorithm>

namespace engine {

std::string CheckReport::PathOf(const GameObject& object) {
  std::vector<const GameObject*> chain;
  for (const Transform* t = &object.transform(); t; t = t->Parent()) chain.push_back(&t->gameObject());
  std::string path;
  // The chain was gathered from the object up to its root, so it is walked backwards to put the
  // root first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->Name();
  }
  return path;
}

void CheckReport::Error(const GameObject& object, std::string field, std::string message) {
  _errors.push_back({_file, PathOf(object), std::move(field), std::move(message)});
}

// Null for an unregistered name; the pointer survives later registrations, since unordered_map
// keeps elements in place.
const ComponentType* TypeRegistry::FindComponent(std::string_view name) const {
  auto it = _components.find(std::string(name));
  return it == _components.end() ? nullptr : &it->second;
}

const AssetType* TypeRegistry::FindAsset(std::string_view name) const {
  auto it = _assets.find(std::string(name));
  return it == _assets.end() ? nullptr : &it->second;
}

}  // namespace engine
