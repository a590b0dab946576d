/*
 * Turns a parsed Document into live objects in a World, in two passes. BuildNode walks the node
 * tree, makes objects and components, notes those with ids in `live` and queues component fields
 * in `pending`. BuildDocument then reads the queued fields through a BuildContext, which resolves
 * ids against the finished `live` table and takes assets and templates from the document. Prefabs
 * nest because PrefabOf wraps a document in a function that calls BuildDocument again, with tables
 * of its own.
 */
#include "platform/scene/asset_builder.h"

#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/world.h"

namespace engine::asset_detail {

namespace {

// What an id stands for; BuildNode sets exactly one of the two pointers.
struct LiveTarget {
  GameObject* object = nullptr;
  Component* component = nullptr;
};

struct PendingFields {
  Component* component;
  const ComponentType* type;
  const nlohmann::json* fields;
};

Component* FirstOfClass(GameObject& object, ComponentTest test) {
  for (const auto& c : object.Components()) {
    if (test(*c)) return c.get();
  }
  return nullptr;
}

// Walks down from names[first]: Reference passes 1 because name 0 is the id, overrides pass 0.
// With no names left the result is `object` itself; a missing child gives null.
GameObject* FindBelow(GameObject& object, const std::vector<std::string>& names, std::size_t first) {
  GameObject* at = &object;
  for (std::size_t i = first; i < names.size() && at; ++i) {
    Transform* child = at->transform().Find(names[i]);
    at = child ? &child->gameObject() : nullptr;
  }
  return at;
}

/// Fields read while building: everything was checked, so lookups only hand out what is there.
class BuildContext final : public FieldContext {
 public:
  BuildContext(const Document& doc, const std::unordered_map<std::string, LiveTarget>& live) : _doc(doc), _live(live) {}

  std::shared_ptr<void> Asset(std::string_view path, std::type_index type, std::string& error) override {
    auto it = _doc.assets.find(AssetKey(path, type));
    if (it != _doc.assets.end()) return it->second;
    error = "not loaded";
    return nullptr;
  }
  const Prefab* Template(std::string_view path, std::string& error) override {
    auto it = _doc.templates.find(std::string(path));
    if (it != _doc.templates.end()) return &it->second;
    error = "not loaded";
    return nullptr;
  }
  bool Reference(std::string_view text, ComponentTest test, Object*& out, std::string& error) override {
    const std::vector<std::string> names = SplitNames(text);
    auto it = _live.find(names.front());
    if (it == _live.end()) {
      error = "unknown id";
      return false;
    }
    if (it->second.component && names.size() == 1) {
      out = it->second.component;
      return true;
    }
    GameObject* object = it->second.object ? FindBelow(*it->second.object, names, 1) : nullptr;
    if (!object) {
      error = "no such object";
      return false;
    }
    out = test ? static_cast<Object*>(FirstOfClass(*object, test)) : object;
    return out != nullptr;
  }

 private:
  const Document& _doc;
  const std::unordered_map<std::string, LiveTarget>& _live;
};

// Sets only what the node states, so a prefab's own values stay where the node is silent.
void ApplyPose(const ObjectNode& node, GameObject& object) {
  if (node.hasName) object.SetName(node.name);
  if (node.layer) object.SetLayer(*node.layer);
  Transform& t = object.transform();
  if (node.position) t.SetLocalPosition(*node.position);
  // The node's Euler angles are in degrees and glm::quat takes radians: 180 goes in as about 3.14.
  if (node.rotation) t.SetLocalRotation(glm::quat(glm::radians(*node.rotation)));
  if (node.scale) t.SetLocalScale(*node.scale);
}

// With `into` the node fills that object and `parent` is unused; otherwise a new object is made
// under `parent`.
void BuildNode(const ObjectNode& node, World& world, GameObject* into, Transform* parent,
               std::unordered_map<std::string, LiveTarget>& live, std::vector<PendingFields>& pending) {
  GameObject* object = into;
  if (object && node.prefab) {
    BuildDocument(*node.prefab, world, object);
  } else if (!object) {
    object = node.prefab ? &world.Instantiate(PrefabOf(node.prefab), parent) : &world.CreateObject(node.name, parent);
  }
  ApplyPose(node, *object);
  if (!node.id.empty()) live[node.id] = {object, nullptr};
  for (const ComponentNode& c : node.components) {
    Component& added = c.type->add(*object);
    if (!c.id.empty()) live[c.id] = {nullptr, &added};
    if (c.fields) pending.push_back({&added, c.type, c.fields});
  }
  // Queued after the node's own components, so an override is read last where both set a field.
  // Targets are looked up before this node's children are built, so a child cannot be taken for a
  // prefab object of the same name. An override without a match is skipped.
  for (const OverrideNode& o : node.overrides) {
    GameObject* target = FindBelow(*object, o.objectNames, 0);
    Component* component = target ? FirstOfClass(*target, o.type->is) : nullptr;
    if (component && o.fields) pending.push_back({component, o.type, o.fields});
  }
  for (const ObjectNode& child : node.children) BuildNode(child, world, nullptr, &object->transform(), live, pending);
  if (!node.active) object->SetActive(false);
}

}  // namespace

// Objects first, then every field, so a reference may name anything in the file.
void BuildDocument(const Document& doc, World& world, GameObject* root) {
  std::unordered_map<std::string, LiveTarget> live;
  std::vector<PendingFields> pending;
  // A given root is filled from the first root node only, so the document must have one.
  if (root) {
    BuildNode(doc.roots.front(), world, root, nullptr, live, pending);
  } else {
    for (const ObjectNode& node : doc.roots) BuildNode(node, world, nullptr, nullptr, live, pending);
  }
  BuildContext context(doc, live);
  for (const PendingFields& p : pending) {
    FieldReader reader(*p.fields, context, p.type->name);
    p.type->fields(*p.component, reader);
  }
}

Prefab PrefabOf(const std::shared_ptr<const Document>& doc) {
  // The lambda holds the shared_ptr by value, which keeps the document alive as long as the
  // function.
  return Prefab{doc->name, [doc](GameObject& root) { BuildDocument(*doc, root.world(), &root); }, doc->file};
}

}  // namespace engine::asset_detail
