#include "platform/render/renderer.h"

#include <cassert>

namespace engine {

void Renderer::SetSharedMaterial(MaterialPtr material) {
  if (_shared.empty()) _shared.resize(1);
  _shared.front() = std::move(material);
}

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) { _shared = std::move(materials); }

Material& Renderer::material(std::size_t index) {
  // Scene data names the slots it uses; a missing one is a data error, filled so play goes on.
  assert((index == 0 || index < _shared.size()) && "renderer has no material slot at this index");
  if (_shared.size() <= index) _shared.resize(index + 1);
  if (_owned.size() < _shared.size()) _owned.resize(_shared.size());
  MaterialPtr& slot = _shared[index];
  if (!slot || slot != _owned[index]) {
    auto copy = slot ? std::make_shared<Material>(*slot) : std::make_shared<Material>();
    copy->name = (slot ? slot->name : std::string("Default")) + " (Instance)";
    slot = std::move(copy);
    _owned[index] = slot;
  }
  return *slot;
}

}  // namespace engine
