#include "platform/scene/asset_database.h"

#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/world.h"

namespace engine {

std::string SceneError::Text() const {
  std::string out = file;
  for (const std::string* part : {&object, &field, &message}) {
    if (part->empty()) continue;
    if (!out.empty()) out += ": ";
    out += *part;
  }
  return out;
}

std::optional<std::filesystem::path> ResolveAssetPath(const std::filesystem::path& root, std::string_view path,
                                                      std::string& error) {
  if (path.empty()) {
    error = "empty path";
    return std::nullopt;
  }
  if (path.front() == '/' || path.find('\\') != std::string_view::npos || path.find(':') != std::string_view::npos) {
    error = fmt::format("path \"{}\" must be relative to the assets folder, with forward slashes", path);
    return std::nullopt;
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") {
      error = fmt::format("path \"{}\" leaves the assets folder or has an empty part", path);
      return std::nullopt;
    }
    start = end + 1;
  }
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::weakly_canonical(root, ec);
  const std::filesystem::path full = std::filesystem::weakly_canonical(root / std::filesystem::path(path), ec);
  if (ec) {
    error = fmt::format("path \"{}\" cannot be resolved: {}", path, ec.message());
    return std::nullopt;
  }
  // A link inside the folder may still point outside it.
  auto [baseEnd, fullAt] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
  if (baseEnd != base.end()) {
    error = fmt::format("path \"{}\" leads outside the assets folder", path);
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(full, ec)) {
    error = fmt::format("missing file \"{}\"", path);
    return std::nullopt;
  }
  return full;
}

namespace {

// --- the parsed form of a scene or template file ---

struct ComponentNode {
  const ComponentType* type = nullptr;
  std::string id;
  const nlohmann::json* fields = nullptr;
  std::unique_ptr<Component> prototype;  // for checking references by class
};

struct Document;

struct OverrideNode {
  std::vector<std::string> objectNames;  // below the instance root
  std::string object;
  const ComponentType* type = nullptr;
  const nlohmann::json* fields = nullptr;
  std::size_t index = 0;
};

struct ObjectNode {
  std::string name;
  bool hasName = false;
  std::string id;
  std::string path;  // from the file's root, for errors
  bool active = true;
  std::optional<int> layer;
  std::optional<glm::vec3> position, rotation, scale;
  std::shared_ptr<const Document> prefab;  // an instance of this template
  std::vector<OverrideNode> overrides;
  std::vector<ComponentNode> components;
  std::vector<ObjectNode> children;
};

struct IdTarget {
  const ObjectNode* object = nullptr;
  const ComponentNode* component = nullptr;
};

struct Document {
  std::string file;
  std::string name;
  nlohmann::json json;
  std::vector<ObjectNode> roots;
  std::unordered_map<std::string, IdTarget> ids;
  // What the file's fields name, resolved when it was checked, so building needs no database.
  std::unordered_map<std::string, std::shared_ptr<void>> assets;  // by "type\npath"
  std::unordered_map<std::string, Prefab> templates;
};

std::string AssetKey(std::string_view path, std::type_index type) { return fmt::format("{}\n{}", type.name(), path); }

std::vector<std::string> SplitNames(std::string_view text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    names.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// --- building ---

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

void ApplyPose(const ObjectNode& node, GameObject& object) {
  if (node.hasName) object.SetName(node.name);
  if (node.layer) object.SetLayer(*node.layer);
  Transform& t = object.transform();
  if (node.position) t.SetLocalPosition(*node.position);
  if (node.rotation) t.SetLocalRotation(glm::quat(glm::radians(*node.rotation)));
  if (node.scale) t.SetLocalScale(*node.scale);
}

Prefab PrefabOf(const std::shared_ptr<const Document>& doc);
void BuildDocument(const Document& doc, World& world, GameObject* root);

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
  for (const OverrideNode& o : node.overrides) {
    GameObject* target = FindBelow(*object, o.objectNames, 0);
    Component* component = target ? FirstOfClass(*target, o.type->is) : nullptr;
    if (component && o.fields) pending.push_back({component, o.type, o.fields});
  }
  for (const ObjectNode& child : node.children) BuildNode(child, world, nullptr, &object->transform(), live, pending);
  if (!node.active) object->SetActive(false);
}

// Objects first, then every field, so a reference may name anything in the file.
void BuildDocument(const Document& doc, World& world, GameObject* root) {
  std::unordered_map<std::string, LiveTarget> live;
  std::vector<PendingFields> pending;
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
  return Prefab{doc->name, [doc](GameObject& root) { BuildDocument(*doc, root.world(), &root); }};
}

}  // namespace

// --- loading and checking ---

struct AssetDatabase::State {
  std::filesystem::path root;
  const TypeRegistry& registry;
  SceneErrors errors;
  std::unordered_set<std::string> loading;  // files being read, to refuse cycles

  struct AssetEntry {
    std::shared_ptr<void> asset;  // null when broken
    const AssetType* type = nullptr;
  };
  std::unordered_map<std::string, AssetEntry> assets;
  std::unordered_map<std::string, std::shared_ptr<const Document>> documents;  // null when broken
  std::unordered_map<std::string, Prefab> prefabs;

  State(std::filesystem::path r, const TypeRegistry& reg) : root(std::move(r)), registry(reg) {}

  void Error(std::string file, std::string object, std::string field, std::string message) {
    errors.push_back({std::move(file), std::move(object), std::move(field), std::move(message)});
  }

  /// Parses the JSON of `path`; null after recording why not.
  /// A path that leads to no file is the naming field's fault: `missing` gets the reason.
  std::optional<nlohmann::json> ReadJson(const std::string& path, std::string& missing) {
    auto full = ResolveAssetPath(root, path, missing);
    if (!full) return std::nullopt;
    std::ifstream in(*full, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
      Error(path, "", "", "cannot be read");
      return std::nullopt;
    }
    try {
      return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {
      std::string_view what = e.what();
      if (auto tag = what.find("] "); tag != std::string_view::npos) what.remove_prefix(tag + 2);
      Error(path, "", "", fmt::format("invalid JSON: {}", what));
      return std::nullopt;
    }
  }

  /// Guards against files that name themselves through others.
  bool Enter(const std::string& path, std::string& error) {
    if (!loading.insert(path).second) {
      error = fmt::format("\"{}\" refers back to itself", path);
      return false;
    }
    return true;
  }

  /// ReadJson for a file that has been entered: false when no file is there, with the path
  /// left again and `error` naming why; a file that is there but broken is recorded and
  /// leaves `json` empty.
  bool ReadEntered(const std::string& path, std::optional<nlohmann::json>& json, std::string& error) {
    std::string missing;
    json = ReadJson(path, missing);
    if (json || missing.empty()) return true;
    loading.erase(path);
    error = std::move(missing);
    return false;
  }

  std::shared_ptr<void> LoadAsset(const std::string& path, std::type_index type, std::string& error);
  std::shared_ptr<const Document> LoadDocument(const std::string& path, std::string_view kind, std::string& error);
  const Prefab* LoadPrefab(const std::string& path, std::string& error);
};

namespace {

/// Fields read while checking a file: names are looked up in the file's parsed tree, assets
/// and templates are loaded through the database.
class CheckContext final : public FieldContext {
 public:
  CheckContext(Document& doc, std::function<std::shared_ptr<void>(const std::string&, std::type_index, std::string&)> asset,
               std::function<const Prefab*(const std::string&, std::string&)> prefab)
      : _doc(doc), _asset(std::move(asset)), _prefab(std::move(prefab)) {}

  std::shared_ptr<void> Asset(std::string_view path, std::type_index type, std::string& error) override {
    std::shared_ptr<void> found = _asset(std::string(path), type, error);
    if (found) _doc.assets[AssetKey(path, type)] = found;
    return found;
  }
  const Prefab* Template(std::string_view path, std::string& error) override {
    const Prefab* found = _prefab(std::string(path), error);
    if (found) _doc.templates[std::string(path)] = *found;
    return found;
  }
  bool Reference(std::string_view text, ComponentTest test, Object*& out, std::string& error) override {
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
    const ObjectNode* node = it->second.object;
    for (std::size_t i = 1; i < names.size() && node; ++i) node = Child(*node, names[i]);
    if (!node) {
      error = fmt::format("no object \"{}\"", text);
      return false;
    }
    if (!test) return true;
    if (HasClass(*node, test)) return true;
    error = fmt::format("object \"{}\" has no component of the class this field holds", text);
    return false;
  }

  static const ObjectNode* Child(const ObjectNode& node, std::string_view name) {
    for (const ObjectNode& child : node.children) {
      if (child.name == name) return &child;
    }
    if (node.prefab) {
      for (const ObjectNode& child : node.prefab->roots.front().children) {
        if (child.name == name) return &child;
      }
    }
    return nullptr;
  }
  static bool HasClass(const ObjectNode& node, ComponentTest test) {
    for (const ComponentNode& c : node.components) {
      if (test(*c.prototype)) return true;
    }
    return node.prefab && HasClass(node.prefab->roots.front(), test);
  }

 private:
  Document& _doc;
  std::function<std::shared_ptr<void>(const std::string&, std::type_index, std::string&)> _asset;
  std::function<const Prefab*(const std::string&, std::string&)> _prefab;
};

/// Reads the structure of one file's objects into nodes, recording faults.
class TreeParser {
 public:
  using ErrorFn = std::function<void(const std::string& object, const std::string& field, const std::string& message)>;
  TreeParser(const TypeRegistry& registry, ErrorFn error,
             std::function<std::shared_ptr<const Document>(const std::string&, std::string&)> prefab)
      : _registry(registry), _error(std::move(error)), _prefab(std::move(prefab)) {}

  bool Parse(const nlohmann::json& in, ObjectNode& node, const std::string& parentPath, std::string_view where) {
    if (!in.is_object()) {
      _error(parentPath, std::string(where), fmt::format("expected object, got {}", in.type_name()));
      return false;
    }
    bool ok = true;
    static const std::unordered_set<std::string> kKeys = {"name",       "id",       "active",   "layer",   "transform",
                                                          "components", "children", "prefab",   "overrides"};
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
        if (node.prefab && !node.hasName) node.name = node.prefab->roots.front().name;
      }
      if (!node.prefab) {
        _error(parentPath.empty() ? std::string(where) : parentPath, "prefab", error);
        ok = false;
      }
    }
    node.path = parentPath.empty() ? node.name : fmt::format("{}/{}", parentPath, node.name);
    const std::string& here = node.path;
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
    if (auto os = in.find("overrides"); os != in.end()) {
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
        node.children.resize(ch->size());
        for (std::size_t i = 0; i < ch->size(); ++i) {
          ok = Parse((*ch)[i], node.children[i], here, fmt::format("children[{}]", i)) && ok;
        }
      }
    }
    return ok;
  }

 private:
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
      std::optional<glm::vec3>* slot = it.key() == "position" ? &node.position
                                       : it.key() == "rotation" ? &node.rotation
                                       : it.key() == "scale"    ? &node.scale
                                                                : nullptr;
      if (!slot) {
        _error(here, fmt::format("transform.{}", it.key()), "unknown key");
        ok = false;
        continue;
      }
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
        c.fields = &*f;
      }
    }
    c.prototype = c.type->make();
    node.components.push_back(std::move(c));
    return ok;
  }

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
      if (!o.object.empty()) o.objectNames = SplitNames(o.object);
    }
    // The target must exist in the template, found as references find objects (the first of
    // a name, through nested templates), which is how the override is applied.
    const ObjectNode* target = &node.prefab->roots.front();
    for (const std::string& name : o.objectNames) {
      target = CheckContext::Child(*target, name);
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
    if (!CheckContext::HasClass(*target, o.type->is)) {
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
  ErrorFn _error;
  std::function<std::shared_ptr<const Document>(const std::string&, std::string&)> _prefab;
};

void CollectIds(Document& doc, const ObjectNode& node, const std::function<void(const std::string&, const std::string&)>& dup) {
  if (!node.id.empty() && !doc.ids.emplace(node.id, IdTarget{&node, nullptr}).second) dup(node.path, node.id);
  for (const ComponentNode& c : node.components) {
    if (!c.id.empty() && !doc.ids.emplace(c.id, IdTarget{nullptr, &c}).second) dup(node.path, c.id);
  }
  for (const ObjectNode& child : node.children) CollectIds(doc, child, dup);
}

}  // namespace

std::shared_ptr<void> AssetDatabase::State::LoadAsset(const std::string& path, std::type_index type, std::string& error) {
  auto cached = assets.find(path);
  if (cached == assets.end()) {
    if (!Enter(path, error)) return nullptr;
    AssetEntry entry;
    const std::size_t errorsBefore = errors.size();
    std::optional<nlohmann::json> json;
    if (!ReadEntered(path, json, error)) return nullptr;
    if (json) {
      auto kind = json->find("asset");
      if (!json->is_object() || kind == json->end() || !kind->is_string()) {
        Error(path, "", "asset", "expected {\"asset\": \"<class>\", \"fields\": {...}}");
      } else if (const AssetType* assetType = registry.FindAsset(kind->get<std::string>()); !assetType) {
        Error(path, "", "asset", fmt::format("unknown asset class \"{}\"", kind->get<std::string>()));
      } else {
        for (auto it = json->begin(); it != json->end(); ++it) {
          if (it.key() != "asset" && it.key() != "fields") Error(path, "", it.key(), "unknown key");
        }
        std::shared_ptr<void> made = assetType->make();
        Document none;  // data assets hold no scene references
        CheckContext context(
            none, [this](const std::string& p, std::type_index t, std::string& e) { return LoadAsset(p, t, e); },
            [this](const std::string& p, std::string& e) { return LoadPrefab(p, e); });
        static const nlohmann::json kEmpty = nlohmann::json::object();
        auto fields = json->find("fields");
        const nlohmann::json& object = fields != json->end() ? *fields : kEmpty;
        if (!object.is_object()) {
          Error(path, "", "fields", "expected object");
        } else {
          FieldReader reader(object, context, assetType->name);
          assetType->fields(made.get(), reader);
          reader.FinishUnknownKeys();
          for (const auto& e : reader.Errors()) Error(path, "", e.field, e.message);
        }
        if (errors.size() == errorsBefore) {
          entry.asset = std::move(made);
          entry.type = assetType;
        }
      }
    }
    loading.erase(path);
    cached = assets.emplace(path, std::move(entry)).first;
  }
  const AssetEntry& entry = cached->second;
  if (!entry.asset) {
    error = fmt::format("asset \"{}\" is broken", path);
    return nullptr;
  }
  for (const auto& [base, cast] : entry.type->casts) {
    if (base == type) return cast(entry.asset);
  }
  error = fmt::format("asset \"{}\" is a {}, not of the class this field holds", path, entry.type->name);
  return nullptr;
}

std::shared_ptr<const Document> AssetDatabase::State::LoadDocument(const std::string& path, std::string_view kind,
                                                                   std::string& error) {
  const std::string key = fmt::format("{}:{}", kind, path);
  auto cached = documents.find(key);
  if (cached != documents.end()) {
    if (!cached->second) error = fmt::format("\"{}\" is broken", path);
    return cached->second;
  }
  if (!Enter(path, error)) return nullptr;
  const std::size_t errorsBefore = errors.size();
  auto doc = std::make_shared<Document>();
  doc->file = path;
  auto fail = [&](const std::string& object, const std::string& field, const std::string& message) {
    Error(path, object, field, message);
  };
  TreeParser parser(registry, fail, [this](const std::string& p, std::string& e) {
    return LoadDocument(p, "prefab", e);
  });
  std::optional<nlohmann::json> json;
  if (!ReadEntered(path, json, error)) return nullptr;
  if (json) {
    doc->json = std::move(*json);
    const nlohmann::json& j = doc->json;
    auto name = j.is_object() ? j.find(std::string(kind)) : j.end();
    if (!j.is_object() || name == j.end() || !name->is_string()) {
      fail("", std::string(kind), fmt::format("expected a {} file with \"{}\": \"<name>\"", kind, kind));
    } else {
      doc->name = name->get<std::string>();
      const std::string body = kind == "scene" ? "objects" : "root";
      for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != kind && it.key() != body) fail("", it.key(), "unknown key");
      }
      auto content = j.find(body);
      if (kind == "scene") {
        if (content != j.end() && !content->is_array()) {
          fail("", body, "expected array");
        } else if (content != j.end()) {
          doc->roots.resize(content->size());
          for (std::size_t i = 0; i < content->size(); ++i) {
            parser.Parse((*content)[i], doc->roots[i], "", fmt::format("objects[{}]", i));
          }
        }
      } else if (content == j.end()) {
        fail("", body, "missing");
      } else {
        doc->roots.resize(1);
        // A template's root takes the template's name unless it names itself.
        if (content->is_object() && !content->contains("name") && !content->contains("prefab")) {
          nlohmann::json& root = doc->json[body];
          root["name"] = doc->name;
        }
        parser.Parse(doc->json[body], doc->roots[0], "", "root");
      }
    }
  }
  if (errors.size() == errorsBefore) {
    for (const ObjectNode& root : doc->roots) {
      CollectIds(*doc, root, [&](const std::string& object, const std::string& id) {
        fail(object, "id", fmt::format("id \"{}\" is used twice", id));
      });
    }
  }
  if (errors.size() == errorsBefore) {
    CheckContext context(
        *doc, [this](const std::string& p, std::type_index t, std::string& e) { return LoadAsset(p, t, e); },
        [this](const std::string& p, std::string& e) { return LoadPrefab(p, e); });
    std::function<void(const ObjectNode&)> check = [&](const ObjectNode& node) {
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
      for (const ObjectNode& child : node.children) check(child);
    };
    for (const ObjectNode& root : doc->roots) check(root);
  }
  loading.erase(path);
  std::shared_ptr<const Document> result;
  if (errors.size() == errorsBefore) {
    result = doc;
  } else {
    error = fmt::format("\"{}\" is broken", path);
  }
  documents.emplace(key, result);
  return result;
}

const Prefab* AssetDatabase::State::LoadPrefab(const std::string& path, std::string& error) {
  if (auto it = prefabs.find(path); it != prefabs.end()) return &it->second;
  std::shared_ptr<const Document> doc = LoadDocument(path, "prefab", error);
  if (!doc) return nullptr;
  return &prefabs.emplace(path, PrefabOf(doc)).first->second;
}

AssetDatabase::AssetDatabase(std::filesystem::path root, const TypeRegistry& registry)
    : _state(std::make_unique<State>(std::move(root), registry)) {}

AssetDatabase::~AssetDatabase() = default;

const std::filesystem::path& AssetDatabase::Root() const { return _state->root; }

std::optional<SceneDef> AssetDatabase::LoadScene(std::string_view path) {
  std::string error;
  std::shared_ptr<const Document> doc = _state->LoadDocument(std::string(path), "scene", error);
  if (!doc) return std::nullopt;
  return SceneDef{doc->name, [doc](World& world) { BuildDocument(*doc, world, nullptr); }};
}

const Prefab* AssetDatabase::LoadPrefab(std::string_view path) {
  std::string error;
  return _state->LoadPrefab(std::string(path), error);
}

std::shared_ptr<void> AssetDatabase::LoadAsset(std::string_view path, std::type_index type, std::string& error) {
  return _state->LoadAsset(std::string(path), type, error);
}

const SceneErrors& AssetDatabase::Errors() const { return _state->errors; }

}  // namespace engine
