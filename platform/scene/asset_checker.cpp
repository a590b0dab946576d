/*
 * Reads the fields of a parsed document into throwaway components, so that bad values, references
 * and paths show up before anything is built. CheckFields walks the roots, CheckNode gives each
 * component and override a FieldReader, and CheckContext answers for the names in them. What the
 * context loads is stored in the document for building. References are looked up in the document's
 * ids, so these have to be collected first.
 */
#include "platform/scene/asset_checker.h"

#include <fmt/format.h>

namespace engine::asset_detail {

std::shared_ptr<void> CheckContext::Asset(std::string_view path, std::type_index type, std::string& error) {
  std::shared_ptr<void> found = _asset(std::string(path), type, error);
  // Keyed by class as well as path, because the pointer was cast for that class.
  if (found) _doc.assets[AssetKey(path, type)] = found;
  return found;
}

const Prefab* CheckContext::Template(std::string_view path, std::string& error) {
  const Prefab* found = _prefab(std::string(path), error);
  if (found) _doc.templates[std::string(path)] = *found;
  return found;
}

bool CheckContext::Reference(std::string_view text, ComponentTest test, Object*& out, std::string& error) {
  // Stays null even on success: no live object exists yet, and the return value alone tells
  // whether the reference holds.
  out = nullptr;
  if (!_doc.roots.size()) {
    error = "references need a scene or template";
    return false;
  }
  const std::vector<std::string> names = SplitNames(text);
  auto it = _doc.ids.find(names.front());
  if (it == _doc.ids.end()) {
    error = fmt::format("unknown id \"{}\"", names.front());
    return false;
  }
  if (it->second.component) {
    if (names.size() > 1) {
      error = fmt::format("\"{}\" is a component; only objects have children", names.front());
      return false;
    }
    if (!test) {
      error = fmt::format("\"{}\" is a component, not an object", text);
      return false;
    }
    if (!test(*it->second.component->prototype)) {
      error = fmt::format("\"{}\" is a {}, not of the class this field holds", text, it->second.component->type->name);
      return false;
    }
    return true;
  }
  // For "play/Label" the walk starts at the object with id "play" and takes its child "Label".
  const ObjectNode* node = it->second.object;
  for (std::size_t i = 1; i < names.size() && node; ++i) node = ChildNamed(*node, names[i]);
  if (!node) {
    error = fmt::format("no object \"{}\"", text);
    return false;
  }
  if (!test) return true;
  if (HasComponent(*node, test)) return true;
  error = fmt::format("object \"{}\" has no component of the class this field holds", text);
  return false;
}

namespace {

void CheckNode(const ObjectNode& node, CheckContext& context, const FaultFn& fail) {
  auto read = [&](const ComponentType& type, const nlohmann::json& fields, std::string_view prefix) {
    std::unique_ptr<Component> scratch = type.make();
    FieldReader reader(fields, context, type.name);
    type.fields(*scratch, reader);
    reader.FinishUnknownKeys();
    for (const auto& e : reader.Errors()) {
      fail(node.path, prefix.empty() ? e.field : fmt::format("{}.{}", prefix, e.field), e.message);
    }
  };
  for (const ComponentNode& c : node.components) {
    if (c.fields) read(*c.type, *c.fields, "");
  }
  for (const OverrideNode& o : node.overrides) read(*o.type, *o.fields, fmt::format("overrides[{}]", o.index));
  // A template's own nodes are not visited here, since LoadDocument checked them when it loaded
  // the template.
  for (const ObjectNode& child : node.children) CheckNode(child, context, fail);
}

}  // namespace

void CheckFields(const Document& doc, CheckContext& context, const FaultFn& fail) {
  for (const ObjectNode& root : doc.roots) CheckNode(root, context, fail);
}

}  // namespace engine::asset_detail
