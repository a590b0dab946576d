#pragma once
// Checks the fields of a parsed document: every reference names something of the right class
// in the file, and every asset and template a field names loads.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/scene/asset_document.h"

namespace engine::asset_detail {

using AssetLoader = std::function<std::shared_ptr<void>(const std::string&, std::type_index, std::string&)>;
using PrefabLoader = std::function<const Prefab*(const std::string&, std::string&)>;
using FaultFn = std::function<void(const std::string& object, const std::string& field, const std::string& message)>;

/// Fields read while checking a file: names are looked up in the file's parsed tree, assets
/// and templates are loaded through the loaders and remembered in the document for building.
class CheckContext final : public FieldContext {
 public:
  CheckContext(Document& doc, AssetLoader asset, PrefabLoader prefab)
      : _doc(doc), _asset(std::move(asset)), _prefab(std::move(prefab)) {}

  std::shared_ptr<void> Asset(std::string_view path, std::type_index type, std::string& error) override;
  const Prefab* Template(std::string_view path, std::string& error) override;
  bool Reference(std::string_view text, ComponentTest test, Object*& out, std::string& error) override;

 private:
  Document& _doc;
  AssetLoader _asset;
  PrefabLoader _prefab;
};

/// Reads the fields of every component and override in the document, reporting each fault.
void CheckFields(const Document& doc, CheckContext& context, const FaultFn& fail);

}  // namespace engine::asset_detail
