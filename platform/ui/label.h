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
  /// A rim drawn round every glyph so the text reads over any background; alpha 0 draws none.
  /// It fades with the text's own alpha.
  Color outlineColor{0.0f, 0.0f, 0.0f, 0.0f};
  /// The rim's width as a share of `fontSize`.
  float outlineWidth = 0.08f;

  template <class V>
  void EditorFields(V& v) {
    Graphic::EditorFields(v);
    v("text", text);
    v("fontSize", fontSize);
    v("outlineColor", outlineColor);
    v("outlineWidth", outlineWidth);
  }

  /// The characters shown, tags removed.
  std::string VisibleText() const;
  /// The size the text needs at `fontSize`, in reference units.
  glm::vec2 PreferredSize(const TextMeasurer& measurer) const;
};

}  // namespace engine
