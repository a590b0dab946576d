#pragma once
// Surface settings a renderer draws with. Materials are shared through pointers, so one
// asset can serve many renderers; a renderer that changes its own takes a copy first.

#include <memory>
#include <string>

#include "platform/color.h"

namespace engine {

/// A named surface description; copy it to make an independent instance.
class Material {
 public:
  Material() = default;
  explicit Material(std::string name_, Color color_ = Color::White()) : name(std::move(name_)), color(color_) {}

  std::string name;
  Color color = Color::White();

  template <class V>
  void EditorFields(V& v) {
    v("name", name);
    v("color", color);
  }
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
