/*
 * Loads JSON files by path, checks them together with the files they name, and caches the outcome,
 * good or broken. The public loaders go through State, whose own loaders call each other: parsing
 * or checking a file loads the files it names before its own result is known. Each load compares
 * FaultCount() before and after, so a fault in a nested file refuses the outer one too. Enter()
 * and the `loading` set stop cycles and overlong chains, and a load that has entered a path must
 * take it off again on every way out.
 */
#include "platform/scene/asset_database.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/file_read.h"
#include "platform/scene/asset_builder.h"
#include "platform/scene/asset_checker.h"
#include "platform/scene/asset_parser.h"

namespace engine {

using namespace asset_detail;

// --- loading and caching ---

struct AssetDatabase::State {
  std::filesystem::path root;
  // Held by reference and used on later loads, so the registry must outlive the database.
  const TypeRegistry& registry;
  SceneErrors errors;
  std::unordered_set<std::string> loading;  // files being read, to refuse cycles

  struct AssetEntry {
    std::shared_ptr<void> asset;  // null when broken
    const AssetType* type = nullptr;
  };
  // Keyed by path alone: fields that ask for different base classes of one asset share the same
  // object.
  std::unordered_map<std::string, AssetEntry> assets;
  std::unordered_map<std::string, std::shared_ptr<const Document>> documents;  // null when broken
  std::unordered_map<std::string, Prefab> prefabs;

  State(std::filesystem::path r, const TypeRegistry& reg) : root(std::move(r)), registry(reg) {}

  // A file refused for its own faults, listed under its name, gives its referrers this message;
  // they are refused too but list nothing more, so each fault shows once, where it is.
  std::unordered_set<std::string> brokenMessages;
  // Keeps FaultCount() rising for faults left out of the list, so that a file naming a broken one
  // is still refused.
  std::size_t unlisted = 0;

  void Error(std::string file, std::string object, std::string field, std::string message) {
    // Compares the whole text, so a message from Broken() has to arrive here unchanged to be
    // recognised.
    if (brokenMessages.contains(message)) {
      ++unlisted;
      return;
    }
    errors.push_back({std::move(file), std::move(object), std::move(field), std::move(message)});
  }
  /// Every fault found so far, listed or not.
  std::size_t FaultCount() const { return errors.size() + unlisted; }
  std::string Broken(std::string message) {
    brokenMessages.insert(message);
    return message;
  }

  /// Parses the JSON of `path`; null after recording why not.
  /// A path that leads to no file is the naming field's fault: `missing` gets the reason.
  std::optional<nlohmann::json> ReadJson(const std::string& path, std::string& missing) {
    auto full = ResolveAssetPath(root, path, missing);
    if (!full) return std::nullopt;
    std::string problem;
    std::optional<std::string> text = ReadRegularFile(*full, problem);
    if (!text) {
      Error(path, "", "", fmt::format("the file {}", problem));
      return std::nullopt;
    }
    try {
      return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
      std::string_view what = e.what();
      // The library's text starts like "[json.exception.parse_error.101] parse error"; cutting
      // through "] " leaves the part from "parse error" on.
      if (auto tag = what.find("] "); tag != std::string_view::npos) what.remove_prefix(tag + 2);
      Error(path, "", "", fmt::format("invalid JSON: {}", what));
      return std::nullopt;
    }
  }

  /// Guards against files that name themselves through others.
  bool Enter(const std::string& path, std::string& error) {
    // With the limit at 16, a file is refused when 16 others are still being read.
    if (loading.size() >= kMaxFileNesting) {
      error = fmt::format("\"{}\" is named through more than {} files naming each other", path, kMaxFileNesting);
      return false;
    }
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
    // No JSON and an empty `missing` mean that ReadJson recorded the fault itself; the caller then
    // goes on and caches the file as broken.
    if (json || missing.empty()) return true;
    loading.erase(path);
    error = std::move(missing);
    return false;
  }

  std::shared_ptr<void> LoadAsset(const std::string& path, std::type_index type, std::string& error);
  std::shared_ptr<const Document> LoadDocument(const std::string& path, std::string_view kind, std::string& error);
  const Prefab* LoadPrefab(const std::string& path, std::string& error);

  AssetLoader AssetLoaderFn() {
    return [this](const std::string& p, std::type_index t, std::string& e) { return LoadAsset(p, t, e); };
  }
  PrefabLoader PrefabLoaderFn() {
    return [this](const std::string& p, std::string& e) { return LoadPrefab(p, e); };
  }
};

std::shared_ptr<void> AssetDatabase::State::LoadAsset(const std::string& path, std::type_index type, std::string& error) {
  auto cached = assets.find(path);
  if (cached == assets.end()) {
    if (!Enter(path, error)) return nullptr;
    AssetEntry entry;
    const std::size_t errorsBefore = FaultCount();
    std::optional<nlohmann::json> json;
    // Nothing is cached for a path with no file, so each field naming it gets the reason as its
    // own fault.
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
        // `none` has no roots, which makes Reference() refuse every name; what the context stores
        // in it is dropped at the end of this block.
        CheckContext context(none, AssetLoaderFn(), PrefabLoaderFn());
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
        // The rules run only once the fields were read without fault, so they never judge a
        // half-filled asset.
        if (FaultCount() == errorsBefore) {
          AssetReport report;
          for (const auto& rule : assetType->rules) rule(made.get(), report);
          for (const auto& f : report.Faults()) Error(path, "", f.field, f.message);
        }
        if (FaultCount() == errorsBefore) {
          entry.asset = std::move(made);
          entry.type = assetType;
        }
      }
    }
    loading.erase(path);
    // Loading nested assets may have rehashed the map, so `cached` is taken anew from emplace and
    // not kept from the lookup.
    cached = assets.emplace(path, std::move(entry)).first;
  }
  const AssetEntry& entry = cached->second;
  if (!entry.asset) {
    error = Broken(fmt::format("asset \"{}\" is broken", path));
    return nullptr;
  }
  // The template LoadAsset casts the returned void pointer straight to the class it asked for, so
  // the pointer must be converted to exactly that class here.
  for (const auto& [base, cast] : entry.type->casts) {
    if (base == type) return cast(entry.asset);
  }
  // This is the naming field's own fault, so it does not go through Broken() and is listed there.
  error = fmt::format("asset \"{}\" is a {}, not of the class this field holds", path, entry.type->name);
  return nullptr;
}

std::shared_ptr<const Document> AssetDatabase::State::LoadDocument(const std::string& path, std::string_view kind,
                                                                   std::string& error) {
  // The kind is part of the key, as in "prefab:prefabs/turret.json", so a file asked for as a
  // scene and as a template is judged separately for each.
  const std::string key = fmt::format("{}:{}", kind, path);
  auto cached = documents.find(key);
  if (cached != documents.end()) {
    if (!cached->second) error = Broken(fmt::format("\"{}\" is broken", path));
    return cached->second;
  }
  if (!Enter(path, error)) return nullptr;
  const std::size_t errorsBefore = FaultCount();
  auto doc = std::make_shared<Document>();
  doc->file = path;
  const FaultFn fail = [&](const std::string& object, const std::string& field, const std::string& message) {
    Error(path, object, field, message);
  };
  std::optional<nlohmann::json> json;
  if (!ReadEntered(path, json, error)) return nullptr;
  if (json) {
    // Moved in before parsing because the nodes keep pointers into this JSON; it must not be
    // replaced afterwards.
    doc->json = std::move(*json);
    ParseDocument(*doc, kind, registry, fail,
                  [this](const std::string& p, std::string& e) { return LoadDocument(p, "prefab", e); });
  }
  // The ids point at nodes, so they are collected once the tree is complete, and before
  // CheckFields, whose references look them up.
  if (FaultCount() == errorsBefore) CollectIds(*doc, fail);
  if (FaultCount() == errorsBefore) {
    CheckContext context(*doc, AssetLoaderFn(), PrefabLoaderFn());
    CheckFields(*doc, context, fail);
  }
  // Only now, since checking the fields can load further files that might name this one.
  loading.erase(path);
  std::shared_ptr<const Document> result;
  if (FaultCount() == errorsBefore) {
    result = doc;
  } else {
    error = Broken(fmt::format("\"{}\" is broken", path));
  }
  // A broken file is stored as null, so asking again neither rereads it nor lists its faults
  // twice.
  documents.emplace(key, result);
  return result;
}

const Prefab* AssetDatabase::State::LoadPrefab(const std::string& path, std::string& error) {
  if (auto it = prefabs.find(path); it != prefabs.end()) return &it->second;
  std::shared_ptr<const Document> doc = LoadDocument(path, "prefab", error);
  if (!doc) return nullptr;
  // Addresses of unordered_map elements survive rehashing and nothing is erased, so the pointer
  // stays good as long as the database.
  return &prefabs.emplace(path, PrefabOf(doc)).first->second;
}

AssetDatabase::AssetDatabase(std::filesystem::path root, const TypeRegistry& registry)
    : _state(std::make_unique<State>(std::move(root), registry)) {}

// Defaulted here because unique_ptr needs the complete State to delete it.
AssetDatabase::~AssetDatabase() = default;

const std::filesystem::path& AssetDatabase::Root() const { return _state->root; }

std::optional<SceneDef> AssetDatabase::LoadScene(std::string_view path) {
  std::string error;
  std::shared_ptr<const Document> doc = _state->LoadDocument(std::string(path), "scene", error);
  if (!doc) return std::nullopt;
  // The function holds its own share of the document, so the scene can be built after the database
  // is gone.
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
