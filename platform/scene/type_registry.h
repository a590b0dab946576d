#pragma once
// The classes scene data may name: components by their JSON type name with a factory and
// their editor fields, data assets likewise, and checks run over a freshly built tree before
// anything in it wakes. Each layer and game part registers its own classes; this file knows
// none of them.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/scene/field_reader.h"
#include "platform/scene/scene_error.h"

namespace engine {

/// One component class scene data may name.
struct ComponentType {
  std::string name;
  /// A free-standing instance, used to check a file's fields and references without a world.
  std::function<std::unique_ptr<Component>()> make;
  /// Adds one to `object`.
  std::function<Component&(GameObject& object)> add;
  /// True when `component` is of this class (or derived from it).
  bool (*is)(Component& component) = nullptr;
  /// Runs the class's field list with `reader`.
  std::function<void(Component& component, FieldReader& reader)> fields;
};

/// Reports faults found by a data asset's rule, naming the field ("mineProperty.health").
class AssetReport {
 public:
  void Error(std::string field, std::string message) { _faults.push_back({std::move(field), std::move(message)}); }
  struct Fault {
    std::string field;
    std::string message;
  };
  const std::vector<Fault>& Faults() const { return _faults; }

 private:
  std::vector<Fault> _faults;
};

/// One data asset class; `casts` turns an instance into a pointer to each class it may be read as.
struct AssetType {
  std::string name;
  std::type_index type;
  std::function<std::shared_ptr<void>()> make;
  std::function<void(void* asset, FieldReader& reader)> fields;
  std::vector<std::pair<std::type_index, std::function<std::shared_ptr<void>(const std::shared_ptr<void>&)>>> casts;
  /// Rules a loaded asset of this class must keep; a broken one is refused like a malformed file.
  std::vector<std::function<void(const void* asset, AssetReport& report)>> rules;
};

/// Reports faults found by a tree check, naming the object and the field.
class CheckReport {
 public:
  explicit CheckReport(std::string file) : _file(std::move(file)) {}
  void Error(const GameObject& object, std::string field, std::string message);
  const SceneErrors& Errors() const { return _errors; }

  /// The slash-separated names from the root down to `object`.
  static std::string PathOf(const GameObject& object);

 private:
  std::string _file;
  SceneErrors _errors;
};

/// A rule over a built tree (its roots), run before any of its components wakes.
using TreeCheck = std::function<void(std::span<GameObject* const> roots, CheckReport& report)>;

/// Every `T` in the trees under `roots`, inactive ones included: what a tree check walks.
template <class T>
std::vector<T*> ComponentsUnder(std::span<GameObject* const> roots) {
  std::vector<T*> out;
  for (GameObject* root : roots) {
    for (T* found : root->GetComponentsInChildren<T>(true)) out.push_back(found);
  }
  return out;
}

class TypeRegistry {
 public:
  /// Registers component class `T` under `name`, reading its EditorFields when it has them.
  template <class T>
  void AddComponent(std::string name) {
    AddComponent<T>(std::move(name), [](T& component, FieldReader& reader) {
      if constexpr (EditorRecord<T>) component.EditorFields(reader);
    });
  }
  /// Registers `T` with a field list of its own, for classes whose fields sit behind setters.
  template <class T, class Fields>
  void AddComponent(std::string name, Fields fields) {
    ComponentType type;
    type.name = name;
    type.make = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    type.add = [](GameObject& object) -> Component& { return object.AddComponent<T>(); };
    type.is = &scene_detail::IsA<T>;
    type.fields = [fields](Component& component, FieldReader& reader) { fields(static_cast<T&>(component), reader); };
    _components.emplace(std::move(name), std::move(type));
  }

  /// Registers data asset class `T` under `name`; fields typed as one of `Bases` accept it too.
  template <class T, class... Bases>
  void AddAsset(std::string name) {
    AssetType type{name, std::type_index(typeid(T)), [] { return std::shared_ptr<void>(std::make_shared<T>()); },
                   [](void* asset, FieldReader& reader) {
                     if constexpr (EditorRecord<T>) static_cast<T*>(asset)->EditorFields(reader);
                   },
                   {},
                   {}};
    type.casts.emplace_back(std::type_index(typeid(T)), [](const std::shared_ptr<void>& p) { return p; });
    (type.casts.emplace_back(std::type_index(typeid(Bases)),
                             [](const std::shared_ptr<void>& p) {
                               return std::shared_ptr<void>(std::static_pointer_cast<Bases>(std::static_pointer_cast<T>(p)));
                             }),
     ...);
    _assets.emplace(std::move(name), std::move(type));
  }

  /// Adds a rule every data asset of class `T` (registered before) is checked against when it
  /// loads, so its fault is reported once, on the asset, and never on the files naming it.
  template <class T>
  void AddAssetRule(void (*rule)(const T& asset, AssetReport& report)) {
    for (auto& [name, type] : _assets) {
      if (type.type == std::type_index(typeid(T))) {
        type.rules.push_back([rule](const void* asset, AssetReport& report) { rule(*static_cast<const T*>(asset), report); });
      }
    }
  }

  /// Adds a rule every built scene and template is checked against.
  void AddCheck(TreeCheck check) { _checks.push_back(std::move(check)); }

  const ComponentType* FindComponent(std::string_view name) const;
  const AssetType* FindAsset(std::string_view name) const;
  const std::vector<TreeCheck>& Checks() const { return _checks; }

 private:
  std::unordered_map<std::string, ComponentType> _components;
  std::unordered_map<std::string, AssetType> _assets;
  std::vector<TreeCheck> _checks;
};

}  // namespace engine
