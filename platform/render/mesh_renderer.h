#pragma once
// Built-in shapes an object can be drawn as, and the list of them a renderer walks.

#include <cstddef>
#include <vector>

#include "platform/component.h"
#include "platform/enabled_registry.h"

namespace engine {

class World;

/// The shapes the engine makes itself, each centred on its object and one unit across.
enum class PrimitiveMesh : unsigned char {
  /// 1 × 1 × 1.
  Cube,
  /// Diameter 1.
  Sphere,
  /// Diameter 1, height 1 along the object's y axis.
  Cylinder,
  /// 1 × 1 in the object's x-y plane, facing -z, seen from both sides.
  Quad,
};
inline constexpr std::size_t kPrimitiveMeshCount = 4;

/// Draws its object as `mesh`, lit, in the colour of the object's Renderer material
/// (slot 0; white without one). Only enabled filters on active objects are drawn; they are
/// kept in `EnabledRegistry<MeshFilter>`.
class MeshFilter : public RegisteredWhileEnabled<MeshFilter> {
 public:
  PrimitiveMesh mesh = PrimitiveMesh::Cube;

  template <class V>
  void EditorFields(V& v) {
    v("mesh", mesh);
  }
};

}  // namespace engine
