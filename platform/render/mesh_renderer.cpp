#include "platform/render/mesh_renderer.h"

#include <cassert>

#include "platform/world.h"

namespace engine {

void MeshFilter::OnEnable() { world().Service<MeshFilterRegistry>()._Add(*this); }

void MeshFilter::OnDisable() { world().Service<MeshFilterRegistry>()._Remove(*this); }

void MeshFilterRegistry::_Add(MeshFilter& filter) {
  filter._registryIndex = _filters.size();
  _filters.push_back(&filter);
}

void MeshFilterRegistry::_Remove(MeshFilter& filter) {
  const std::size_t index = filter._registryIndex;
  assert(index < _filters.size() && _filters[index] == &filter && "mesh filter not registered");
  if (index >= _filters.size() || _filters[index] != &filter) return;
  // Swap with the last so removal stays constant-time; drawing does not depend on the order.
  _filters[index] = _filters.back();
  _filters[index]->_registryIndex = index;
  _filters.pop_back();
}

}  // namespace engine
