#pragma once
// Turns a checked document into live objects. Everything was checked when the file was
// loaded, so building cannot fail and needs no database.

#include <memory>

#include "platform/prefab.h"
#include "platform/scene/asset_document.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace engine::asset_detail {

/// Builds the document's objects into `world`; into `root` (as the template's root) when given.
void BuildDocument(const Document& doc, World& world, GameObject* root);

/// A template whose build function keeps `doc` alive.
Prefab PrefabOf(const std::shared_ptr<const Document>& doc);

}  // namespace engine::asset_detail
