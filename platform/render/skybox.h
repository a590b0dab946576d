#pragma once
// A camera's own sky, drawn instead of the scene's lighting sky.

#include "platform/component.h"
#include "platform/render/material.h"

namespace engine {

/// Sits beside a Camera that clears with Skybox; null draws the scene's lighting sky.
class Skybox : public Component {
 public:
  MaterialPtr material;

  template <class V>
  void EditorFields(V& v) {
    v("material", material);
  }
};

}  // namespace engine
