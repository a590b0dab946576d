/*
 * Small lookups over the parsed tree that the parser and the checker share, so that both resolve
 * names and classes alike.
 */
#include "platform/scene/asset_document.h"

#include <algorithm>

#include <fmt/format.h>

namespace engine::asset_detail {

std::string AssetKey(std::string_view path, std::type_index type) { return fmt::format("{}\n{}", type.name(), path); }

std::vector<std::string> SplitNames(std::string_view text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  // The `<=` lets a last empty name through: "a/" gives "a" and "", and an empty text gives one
  // empty name.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    names.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

const ObjectNode* ChildNamed(const ObjectNode& node, std::string_view name) {
  for (const ObjectNode& child : node.children) {
    if (child.name == name) return &child;
  }
  // The instance's own children come first, so they win over a template child of the same name.
  if (node.prefab) {
    for (const ObjectNode& child : node.prefab->roots.front().children) {
      if (child.name == name) return &child;
    }
  }
  return nullptr;
}

bool HasComponent(const ObjectNode& node, ComponentTest test) {
  for (const ComponentNode& c : node.components) {
    if (test(*c.prototype)) return true;
  }
  return node.prefab && HasComponent(node.prefab->roots.front(), test);
}

}  // namespace engine::asset_detail
