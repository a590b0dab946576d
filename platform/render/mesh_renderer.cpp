/*
 * Lists each mesh filter in its world's registry from OnEnable until OnDisable.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/world.h"

namespace engine {

void MeshFilter::OnEnable() { world().Service<EnabledRegistry<MeshFilter>>().Add(*this); }

void MeshFilter::OnDisable() { world().Service<EnabledRegistry<MeshFilter>>().Remove(*this); }

}  // namespace engine
