#pragma once
// The part of an object that draws it with one or more materials.

#include <cstddef>
#include <vector>

#include "platform/component.h"
#include "platform/render/material.h"

namespace engine {

/// Draws its object with `SharedMaterials()`, one per sub-mesh. `material(i)` gives this
/// renderer its own copy of slot i on first access (named "<name> (Instance)") and puts it in
/// the slot, so changes through it never reach another renderer or the shared asset.
class Renderer : public Component {
 public:
  /// Slot 0's material as shared, or null.
  MaterialPtr sharedMaterial() const { return _shared.empty() ? nullptr : _shared.front(); }
  /// Replaces slot 0; a copy made earlier for that slot is dropped.
  void SetSharedMaterial(MaterialPtr material);
  const std::vector<MaterialPtr>& SharedMaterials() const { return _shared; }
  void SetSharedMaterials(std::vector<MaterialPtr> materials);

  /// This renderer's own material in slot `index`, copied from the shared one when first asked for
  /// (a default material when the slot is empty).
  Material& material(std::size_t index = 0);

 private:
  std::vector<MaterialPtr> _shared;
  // The copy made for each slot, to tell it from a later assignment; held so its address
  // cannot be reused by a new material that would pass for it.
  std::vector<MaterialPtr> _owned;
};

}  // namespace engine
