#pragma once
// The parsed form of a scene or template file, shared by the parser that fills it, the checker
// that reads its fields and the builder that turns it into objects. Internal to the assets code.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "platform/prefab.h"
#include "platform/scene/field_reader.h"
#include "platform/scene/type_registry.h"

namespace engine::asset_detail {

/// Objects nest at most this deep, counted through the templates they instance, so that every
/// walk over a tree (parsing, checking, building, the live transforms) stays well inside the stack.
inline constexpr int kMaxObjectDepth = 64;
/// Files naming files (a template instancing a template, an asset naming a template...) go at
/// most this deep while loading.
inline constexpr std::size_t kMaxFileNesting = 16;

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
  /// How deep its objects nest, through the templates they instance.
  int depth = 0;
  std::unordered_map<std::string, IdTarget> ids;
  // What the file's fields name, resolved when it was checked, so building needs no database.
  std::unordered_map<std::string, std::shared_ptr<void>> assets;  // by AssetKey
  std::unordered_map<std::string, Prefab> templates;
};

/// The key of a data asset read as `type` in Document::assets.
std::string AssetKey(std::string_view path, std::type_index type);

/// "a/b/c" as {"a", "b", "c"}; an empty text is one empty name.
std::vector<std::string> SplitNames(std::string_view text);

/// The first child named `name`, looking into the template of an instance as references do.
const ObjectNode* ChildNamed(const ObjectNode& node, std::string_view name);

/// Whether the object, or the template it instances, has a component passing `test`.
bool HasComponent(const ObjectNode& node, ComponentTest test);

}  // namespace engine::asset_detail
