#pragma once
// Persisted records: one live record per id and class, stored as JSON text in the stored
// settings under "__ENTITY(<class>)#<id>".
//
//   struct GameData : Entity<GameData> {
//     int Level = 0;
//     template <class V> void Describe(V& v) { v("Level", Level); }
//     bool Init() override { return true; }
//   };
//   auto data = GameData::Get();
//   if (!data) { data = GameData::New(); data->Register(world); }
//   data->Load();

#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <fmt/format.h>

#include "platform/console.h"
#include "platform/json_record.h"
#include "platform/settings_store.h"
#include "platform/type_name.h"
#include "platform/world.h"

namespace Vellmark::ManagerFramework {

namespace detail {
/// Which record class registered under each simple class name.
inline std::map<std::string, const std::type_info*>& ClaimedRecordNames() {
  static std::map<std::string, const std::type_info*> claims;
  return claims;
}

/// Unbinds the records registered with a world when that world goes. As a service it
/// outlives every object, so a component's OnDestroy may still save.
class RecordBindings : public engine::WorldService {
 public:
  explicit RecordBindings(engine::World&) {}
  ~RecordBindings() override {
    for (auto& unbind : _unbind) unbind();
  }
  void RunStage(engine::FrameStage) override {}
  void Add(std::function<void()> unbind) { _unbind.push_back(std::move(unbind)); }

 private:
  std::vector<std::function<void()>> _unbind;
};
}  // namespace detail

template <class TEntity>
class Entity : public std::enable_shared_from_this<TEntity> {
 public:
  /// 4 to 32 ASCII letters (either case) or digits.
  static inline const std::regex IdRegex{"^[A-Z0-9]{4,32}$", std::regex::icase | std::regex::optimize};

  virtual ~Entity() = default;
  // Identity is not a value: a copy starts unregistered, so it can never write over the
  // original's entry, and assigning values (as reading JSON does) keeps the target's own.
  Entity(const Entity&) : std::enable_shared_from_this<TEntity>() {}
  Entity& operator=(const Entity&) { return *this; }

  /// A new record; throws std::logic_error("Cannot initialize entity!") when Init refuses.
  template <class... Args>
  static std::shared_ptr<TEntity> New(Args&&... args) {
    auto record = std::make_shared<TEntity>(std::forward<Args>(args)...);
    if (!record->Init()) throw std::logic_error("Cannot initialize entity!");
    return record;
  }

  /// The registered record with that id, or null.
  static std::shared_ptr<TEntity> Get(std::string_view id = "default") {
    auto it = Registry().records.find(std::string(id));
    return it == Registry().records.end() ? nullptr : it->second;
  }
  /// The registered ids, in registration order.
  static const std::vector<std::string>& Ids() { return Registry().ids; }

  /// Registers this record under `id`, stored through `world`'s settings. False (and no
  /// change) when it is registered already, the id has the wrong form or is taken, the
  /// record is not held by a shared_ptr (made by New; said in an error line), or another
  /// record class with the same simple name holds records (their entries would be the same).
  /// When `world` is destroyed the record is unregistered, so it never writes into a dead world.
  bool Register(engine::World& world, std::string_view id = "default") {
    if (!_id.empty()) return false;
    std::string key(id);
    if (!std::regex_match(key, IdRegex)) return false;
    auto& registry = Registry();
    if (registry.records.contains(key)) return false;
    std::shared_ptr<TEntity> self = this->weak_from_this().lock();
    if (!self) {
      world.console().Error(fmt::format("Record {} \"{}\" cannot be registered: it was not made by New()",
                                        engine::FullTypeName<TEntity>(), key));
      return false;
    }
    if (!ClaimName(world)) return false;
    registry.records.emplace(key, self);
    registry.ids.push_back(key);
    _id = std::move(key);
    _key = StorageKey();
    _world = &world;
    _laterMark = {};  // marks belong to one store
    _produce = [weak = std::weak_ptr<TEntity>(self)](std::string& out) {
      std::shared_ptr<TEntity> record = weak.lock();
      if (!record) return;
      // What is stored stays as it was: better the last sound value than a null read as 0.
      if (!engine::WriteFiniteJsonText(*record, out) && !record->_toldNotFinite && record->_world) {
        record->_toldNotFinite = true;
        record->_world->console().Error(fmt::format(
            "Record {} holds a number that is not finite; its stored value is kept as it was", record->_key));
      }
    };
    world.Service<detail::RecordBindings>().Add([weak = std::weak_ptr<TEntity>(self)] {
      if (std::shared_ptr<TEntity> record = weak.lock()) record->_Unbind();
    });
    return true;
  }

  /// Writes the record's JSON text to its stored-settings entry (registered records only).
  /// The text is made when the store next saves or the entry is read, so a record changed
  /// many times a frame is serialised once.
  void Save() {
    if (_id.empty()) return;
    _world->settings().SetLater(_key, _produce, _laterMark);
  }

  /// Overwrites the fields present in the stored text (registered records only). A text
  /// that cannot be read is kept under "<key>.unreadable", reported, and not applied.
  void Load() {
    if (_id.empty()) return;
    std::string key = StorageKey();
    std::string text = _world->settings().GetString(key);
    if (text.empty()) return;
    engine::JsonStatus status = engine::FromJsonText(Derived(), text);
    if (status) {
      // A class may bound what it read: it names the problem and leaves sound values.
      if constexpr (requires(TEntity& e) { { e.Repair() } -> std::convertible_to<std::string>; }) {
        if (std::string problem = Derived().Repair(); !problem.empty()) _KeepStoredAside(problem);
      }
      return;
    }
    _world->settings().SetString(key + ".unreadable", text);
    _world->console().Error(fmt::format("Stored record {} cannot be read ({}); kept as {}.unreadable, using defaults",
                                        key, status.error, key));
  }

  /// The id under which this record is registered; empty while unregistered.
  const std::string& Id() const { return _id; }
  std::string StorageKey() const { return fmt::format("__ENTITY({})#{}", engine::SimpleTypeName<TEntity>(), _id); }

  /// Keeps the stored text aside under "<key>.unreadable" and reports `problem`: for a
  /// record whose stored values were readable but are out of range.
  void _KeepStoredAside(std::string_view problem) {
    if (_id.empty()) return;
    std::string key = StorageKey();
    std::string text = _world->settings().GetString(key);
    if (!text.empty()) _world->settings().SetString(key + ".unreadable", text);
    _world->console().Error(fmt::format("Stored record {} {}; kept as {}.unreadable", key, problem, key));
  }

  /// Forgets every record of this class; for tests that start from an empty program.
  static void _ResetRegistryForTests() {
    Registry() = {};
    auto& claims = detail::ClaimedRecordNames();
    auto it = claims.find(engine::SimpleTypeName<TEntity>());
    if (it != claims.end() && *it->second == typeid(TEntity)) claims.erase(it);
  }

 protected:
  Entity() { static_assert(std::is_base_of_v<Entity<TEntity>, TEntity>, "Derived class type mismatch!"); }
  /// False refuses the construction.
  virtual bool Init() = 0;

 private:
  struct RegistryData {
    std::map<std::string, std::shared_ptr<TEntity>> records;
    std::vector<std::string> ids;
  };
  static RegistryData& Registry() {
    static RegistryData registry;
    return registry;
  }
  TEntity& Derived() { return static_cast<TEntity&>(*this); }
  void _Unbind() {
    auto& registry = Registry();
    auto it = registry.records.find(_id);
    if (it != registry.records.end() && it->second.get() == this) {
      registry.records.erase(it);
      std::erase(registry.ids, _id);
    }
    if (_world) _world->settings().ForgetLater(_key);
    _id.clear();
    _key.clear();
    _world = nullptr;
    _laterMark = {};
    _produce = nullptr;
  }
  // The stored key holds only the simple name, so one class per simple name may register.
  static bool ClaimName(engine::World& world) {
    const std::string& name = engine::SimpleTypeName<TEntity>();
    auto [it, inserted] = detail::ClaimedRecordNames().try_emplace(name, &typeid(TEntity));
    if (inserted || *it->second == typeid(TEntity)) return true;
    world.console().Error(fmt::format("Record class {} cannot be registered: {} already stores its records as "
                                      "__ENTITY({})#<id>",
                                      engine::FullTypeName<TEntity>(), engine::FullTypeName(*it->second), name));
    return false;
  }

  std::string _id;
  std::string _key;
  engine::SettingsStore::LaterMark _laterMark;
  engine::SettingsStore::Producer _produce;
  engine::World* _world = nullptr;
  bool _toldNotFinite = false;
};

}  // namespace Vellmark::ManagerFramework
