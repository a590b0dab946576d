#pragma once
// A text element whose text may carry rich-text tags, inline sprites among them.

#include <string>

#include <glm/vec2.hpp>

#include "platform/ui/graphic.h"

namespace engine {

class TextMeasurer;

/// Shows `text` in its rectangle. Tags stay in `text` as written (e.g. "<sprite=2> 1500");
/// the drawing and the measuring read them.
class Label : public Graphic {
 public:
  std::string text;
  float fontSize = 36.0f;

  template <class V>
  void EditorFields(V& v) {
    Graphic::EditorFields(v);
    v("text", text);
    v("fontSize", fontSize);
  }

  /// The characters shown, tags removed.
  std::string VisibleText() const;
  /// The size the text needs at `fontSize`, in reference units.
  glm::vec2 PreferredSize(const TextMeasurer& measurer) const;
};

}  // namespace engine
