#pragma once
// A sprite drawn into its rectangle.

#include <string>

#include "platform/ui/graphic.h"

namespace engine {

/// Draws the sprite named `sprite` stretched over the rectangle; an empty name draws `color` flat.
class Image : public Graphic {
 public:
  std::string sprite;

  template <class V>
  void EditorFields(V& v) {
    Graphic::EditorFields(v);
    v("sprite", sprite);
  }
};

}  // namespace engine
