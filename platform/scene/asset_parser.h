#pragma once
// Reads the structure of a scene or template file into a document: objects, names, ids,
// poses, component classes, template instances and their overrides. Fields are read later by
// the checker, once every id of the file is known.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/asset_checker.h"
#include "platform/scene/asset_document.h"
#include "platform/scene/type_registry.h"

namespace engine::asset_detail {

/// Loads (or finds loaded) the template a "prefab" key names; null with `error` set when broken.
using DocumentLoader = std::function<std::shared_ptr<const Document>(const std::string&, std::string&)>;

/// Fills `doc.name` and `doc.roots` from `doc.json`, a "scene" or "prefab" file, reporting faults.
void ParseDocument(Document& doc, std::string_view kind, const TypeRegistry& registry, const FaultFn& fail,
                   DocumentLoader prefab);

/// Indexes every id of the document; an id used twice is a fault.
void CollectIds(Document& doc, const FaultFn& fail);

}  // namespace engine::asset_detail
