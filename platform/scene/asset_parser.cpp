/*
 * Turns the JSON of a scene or template into a tree of nodes, reporting faults as it goes instead
 * of stopping at the first. ParseDocument checks the file's head and hands each root to
 * TreeParser, which recurses through children and asks the prefab loader for the template an
 * object instances. The nodes keep pointers into the document's JSON, so that JSON must stay in
 * place afterwards. CollectIds is a second pass for a tree that no longer changes, since the ids
 * point at its nodes.
 */
#include "platform/scene/asset_parser.h"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

namespace engine::asset_detail {

namespace {

/// Reads the structure of one file's objects into nodes, recording faults.
class TreeParser {
 public:
  TreeParser(const TypeRegistry& registry, FaultFn error, DocumentLoader prefab)
      : _registry(registry), _error(std::move(error)), _prefab(std::move(prefab)) {}

  /// The deepest level reached so far, through templates.
  int Deepest() const { return _deepest; }

  /// `depth` is 1 for the file's roots.
  bool Parse(const nlohmann::json& in, ObjectNode& node, const std::string& parentPath, std::string_view where,
             int depth) {
    // Refuses before going deeper, which bounds the recursion: roots are level 1, level 64 still
    // passes and level 65 does not.
    if (depth > kMaxObjectDepth) {
      _error(parentPath, std::string(where), fmt::format("objects nest deeper than {} levels", kMaxObjectDepth));
      return false;
    }
    if (!in.is_object()) {
      _error(parentPath, std::string(where), fmt::format("expected object, got {}", in.type_name()));
      return false;
    }
    bool ok = true;
    static const std::unordered_set<std::string> kKeys = {"name",       "id",       "active",   "layer",   "transform",
                                                          "components", "children", "prefab",   "overrides"};
    // A missing name is not yet a fault, because an instance can take the name of its template's
    // root.
    auto name = in.find("name");
    if (name != in.end() && name->is_string()) {
      node.name = name->get<std::string>();
      node.hasName = true;
    }
    auto prefab = in.find("prefab");
    if (prefab != in.end()) {
      std::string error;
      if (!prefab->is_string()) {
        error = fmt::format("expected template path, got {}", prefab->type_name());
      } else {
        node.prefab = _prefab(prefab->get<std::string>(), error);
        // The template's root sits on the instance's own level, hence the minus 1. At depth 60 a
        // template 5 deep reaches 64 and passes; one 6 deep reaches 65 and is refused.
        if (node.prefab && depth - 1 + node.prefab->depth > kMaxObjectDepth) {
          error = fmt::format("the template's objects nest deeper than {} levels here", kMaxObjectDepth);
          node.prefab.reset();
        }
        if (node.prefab && !node.hasName) node.name = node.prefab->roots.front().name;
      }
      if (!node.prefab) {
        _error(parentPath.empty() ? std::string(where) : parentPath, "prefab", error);
        ok = false;
      }
    }
    // A plain object counts as one level and gives `depth` itself; an instance at depth 2 of a
    // template 3 deep gives 4. The highest value becomes Document::depth, which files instancing
    // this one add to their own depth.
    _deepest = std::max(_deepest, depth - 1 + (node.prefab ? node.prefab->depth : 1));
    // Built only after the template is known, since the name may come from there; later faults of
    // this object are reported under it.
    node.path = parentPath.empty() ? node.name : fmt::format("{}/{}", parentPath, node.name);
    const std::string& here = node.path;
    // When the template failed to load and the object has no name, only the fault above is
    // reported, as the missing name may follow from it.
    if (!node.hasName && !node.prefab) {
      if (name != in.end()) {
        _error(here, "name", fmt::format("expected string, got {}", name->type_name()));
      } else if (prefab == in.end()) {
        _error(parentPath, std::string(where), "object without \"name\"");
      }
      ok = false;
    }
    for (auto it = in.begin(); it != in.end(); ++it) {
      if (!kKeys.contains(it.key())) {
        _error(here, it.key(), "unknown key");
        ok = false;
      }
    }
    // Here and below the call stands left of `&& ok`, so that a part is parsed and its faults
    // reported even after an earlier one failed.
    ok = ReadString(in, "id", node.id, here) && ok;
    if (auto a = in.find("active"); a != in.end()) {
      if (a->is_boolean()) {
        node.active = a->get<bool>();
      } else {
        _error(here, "active", fmt::format("expected boolean, got {}", a->type_name()));
        ok = false;
      }
    }
    if (auto l = in.find("layer"); l != in.end()) {
      json_detail::Failure failure;
      int layer = 0;
      if (json_detail::DecodeInteger(*l, layer, failure) && layer >= 0 && layer < 32) {
        node.layer = layer;
      } else {
        // A number that decodes but lies outside the range, such as 32, has no decoder message and
        // gets the range text.
        _error(here, "layer", failure.what.empty() ? "expected a layer in 0..31" : failure.what);
        ok = false;
      }
    }
    if (auto t = in.find("transform"); t != in.end()) ok = ParseTransform(*t, node, here) && ok;
    if (auto cs = in.find("components"); cs != in.end()) {
      if (!cs->is_array()) {
        _error(here, "components", "expected array");
        ok = false;
      } else {
        for (std::size_t i = 0; i < cs->size(); ++i) ok = ParseComponent((*cs)[i], node, i) && ok;
      }
    }
    // Overrides of a template that failed to load say nothing more about this file.
    if (auto os = in.find("overrides"); os != in.end() && (node.prefab || prefab == in.end())) {
      // ParseOverride uses node.prefab without testing it, so it may only be called past this
      // check.
      if (!node.prefab) {
        _error(here, "overrides", "only an instance of a template has overrides");
        ok = false;
      } else if (!os->is_array()) {
        _error(here, "overrides", "expected array");
        ok = false;
      } else {
        for (std::size_t i = 0; i < os->size(); ++i) ok = ParseOverride((*os)[i], node, i) && ok;
      }
    }
    if (auto ch = in.find("children"); ch != in.end()) {
      if (!ch->is_array()) {
        _error(here, "children", "expected array");
        ok = false;
      } else {
        // Sized once and filled in place: growing the vector step by step would move nodes that
        // have already been parsed.
        node.children.resize(ch->size());
        for (std::size_t i = 0; i < ch->size(); ++i) {
          ok = Parse((*ch)[i], node.children[i], here, fmt::format("children[{}]", i), depth + 1) && ok;
        }
      }
    }
    return ok;
  }

 private:
  // An absent key is no fault and leaves `out` as it was; only a value of another type is refused.
  bool ReadString(const nlohmann::json& in, const char* key, std::string& out, const std::string& here) {
    auto it = in.find(key);
    if (it == in.end()) return true;
    if (it->is_string()) {
      out = it->get<std::string>();
      return true;
    }
    _error(here, key, fmt::format("expected string, got {}", it->type_name()));
    return false;
  }

  bool ParseTransform(const nlohmann::json& in, ObjectNode& node, const std::string& here) {
    if (!in.is_object()) {
      _error(here, "transform", "expected object");
      return false;
    }
    bool ok = true;
    for (auto it = in.begin(); it != in.end(); ++it) {
      // Picks the member to fill; null marks an unknown key. The loop goes on after a fault, so
      // one transform can report several.
      std::optional<glm::vec3>* slot = it.key() == "position" ? &node.position
                                       : it.key() == "rotation" ? &node.rotation
                                       : it.key() == "scale"    ? &node.scale
                                                                : nullptr;
      if (!slot) {
        _error(here, fmt::format("transform.{}", it.key()), "unknown key");
        ok = false;
        continue;
      }
      // Decoded into a local first, so that a bad third number leaves the member empty instead of
      // half written.
      glm::vec3 value{0.0f};
      bool good = it->is_array() && it->size() == 3;
      json_detail::Failure failure;
      for (std::size_t i = 0; good && i < 3; ++i) good = json_detail::DecodeFloating((*it)[i], value[static_cast<int>(i)], failure);
      if (!good) {
        _error(here, fmt::format("transform.{}", it.key()), "expected [x, y, z]");
        ok = false;
        continue;
      }
      *slot = value;
    }
    return ok;
  }

  // Adds the component to the node once its class is known. A bad id, bad fields or an unknown key
  // does not keep it out, but still counts as a fault of the file.
  bool ParseComponent(const nlohmann::json& in, ObjectNode& node, std::size_t index) {
    const std::string field = fmt::format("components[{}]", index);
    if (!in.is_object()) {
      _error(node.path, field, "expected object");
      return false;
    }
    bool ok = true;
    for (auto it = in.begin(); it != in.end(); ++it) {
      if (it.key() != "type" && it.key() != "id" && it.key() != "fields") {
        _error(node.path, fmt::format("{}.{}", field, it.key()), "unknown key");
        ok = false;
      }
    }
    ComponentNode c;
    auto type = in.find("type");
    if (type == in.end() || !type->is_string()) {
      _error(node.path, field + ".type", "expected the component's class name");
      return false;
    }
    c.type = _registry.FindComponent(type->get<std::string>());
    if (!c.type) {
      _error(node.path, field + ".type", fmt::format("unknown component class \"{}\"", type->get<std::string>()));
      return false;
    }
    if (!ReadString(in, "id", c.id, node.path)) ok = false;
    if (auto f = in.find("fields"); f != in.end()) {
      if (!f->is_object()) {
        _error(node.path, field + ".fields", "expected object");
        ok = false;
      } else {
        // Points into Document::json without copying; CheckNode reads the values later.
        c.fields = &*f;
      }
    }
    // Reference() and HasComponent() test this instance to learn the class; the file's fields are
    // not read into it.
    c.prototype = c.type->make();
    node.components.push_back(std::move(c));
    return ok;
  }

  // Stops at its first fault and adds the override only when target, class and fields all hold.
  // CheckNode relies on this when it uses the type and fields untested.
  bool ParseOverride(const nlohmann::json& in, ObjectNode& node, std::size_t index) {
    const std::string field = fmt::format("overrides[{}]", index);
    OverrideNode o;
    o.index = index;
    if (!in.is_object()) {
      _error(node.path, field, "expected object");
      return false;
    }
    for (auto it = in.begin(); it != in.end(); ++it) {
      if (it.key() != "object" && it.key() != "type" && it.key() != "fields") {
        _error(node.path, fmt::format("{}.{}", field, it.key()), "unknown key");
        return false;
      }
    }
    if (auto obj = in.find("object"); obj != in.end()) {
      if (!obj->is_string()) {
        _error(node.path, field + ".object", "expected a path of child names");
        return false;
      }
      o.object = obj->get<std::string>();
      // SplitNames would turn an empty text into one empty name; left without names, the override
      // targets the template's root. "Model/Canvas" becomes "Model", then "Canvas".
      if (!o.object.empty()) o.objectNames = SplitNames(o.object);
    }
    // The target must exist in the template, found as references find objects (the first of
    // a name, through nested templates), which is how the override is applied.
    const ObjectNode* target = &node.prefab->roots.front();
    for (const std::string& name : o.objectNames) {
      target = ChildNamed(*target, name);
      if (!target) break;
    }
    if (!target) {
      _error(node.path, field + ".object", fmt::format("the template has no object \"{}\"", o.object));
      return false;
    }
    auto type = in.find("type");
    o.type = type != in.end() && type->is_string() ? _registry.FindComponent(type->get<std::string>()) : nullptr;
    if (!o.type) {
      _error(node.path, field + ".type", "expected a component class of the template's object");
      return false;
    }
    // The search starts in the template, so a component the instance adds for itself does not
    // count.
    if (!HasComponent(*target, o.type->is)) {
      _error(node.path, field + ".type", fmt::format("the template's object has no {}", o.type->name));
      return false;
    }
    auto f = in.find("fields");
    if (f == in.end() || !f->is_object()) {
      _error(node.path, field + ".fields", "expected object");
      return false;
    }
    o.fields = &*f;
    node.overrides.push_back(std::move(o));
    return true;
  }

  const TypeRegistry& _registry;
  FaultFn _error;
  DocumentLoader _prefab;
  int _deepest = 0;
};

// Objects and components share one set of ids. emplace keeps the first holder and refuses the
// second, which is reported. The nodes of instanced templates are not walked, so their ids stay
// private to their own file.
void CollectNodeIds(Document& doc, const ObjectNode& node, const FaultFn& fail) {
  auto dup = [&](const std::string& id) { fail(node.path, "id", fmt::format("id \"{}\" is used twice", id)); };
  if (!node.id.empty() && !doc.ids.emplace(node.id, IdTarget{&node, nullptr}).second) dup(node.id);
  for (const ComponentNode& c : node.components) {
    if (!c.id.empty() && !doc.ids.emplace(c.id, IdTarget{nullptr, &c}).second) dup(c.id);
  }
  for (const ObjectNode& child : node.children) CollectNodeIds(doc, child, fail);
}

}  // namespace

void ParseDocument(Document& doc, std::string_view kind, const TypeRegistry& registry, const FaultFn& fail,
                   DocumentLoader prefab) {
  TreeParser parser(registry, fail, std::move(prefab));
  const nlohmann::json& j = doc.json;
  auto name = j.is_object() ? j.find(std::string(kind)) : j.end();
  if (!j.is_object() || name == j.end() || !name->is_string()) {
    fail("", std::string(kind), fmt::format("expected a {} file with \"{}\": \"<name>\"", kind, kind));
    return;
  }
  doc.name = name->get<std::string>();
  const std::string body = kind == "scene" ? "objects" : "root";
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != kind && it.key() != body) fail("", it.key(), "unknown key");
  }
  auto content = j.find(body);
  // A scene without "objects" is valid and empty; a template without "root" is a fault.
  if (kind == "scene") {
    if (content != j.end() && !content->is_array()) {
      fail("", body, "expected array");
    } else if (content != j.end()) {
      doc.roots.resize(content->size());
      for (std::size_t i = 0; i < content->size(); ++i) {
        parser.Parse((*content)[i], doc.roots[i], "", fmt::format("objects[{}]", i), 1);
      }
    }
  } else if (content == j.end()) {
    fail("", body, "missing");
  } else {
    doc.roots.resize(1);
    // A template's root takes the template's name unless it names itself.
    if (content->is_object() && !content->contains("name") && !content->contains("prefab")) {
      // Done before Parse, which takes pointers into this JSON.
      nlohmann::json& root = doc.json[body];
      root["name"] = doc.name;
    }
    parser.Parse(doc.json[body], doc.roots[0], "", "root", 1);
  }
  doc.depth = parser.Deepest();
}

void CollectIds(Document& doc, const FaultFn& fail) {
  for (const ObjectNode& root : doc.roots) CollectNodeIds(doc, root, fail);
}

}  // namespace engine::asset_detail
