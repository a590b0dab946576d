#pragma once
// How big a piece of rich text is when drawn, so layout and hit boxes can use text sizes.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/ui/rich_text.h"

namespace engine {

/// Measures rich text (tags included) at a font size, in reference units.
/// The window supplies one with real font metrics; headless runs use HeadlessTextMeasurer.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  /// Width of the widest line and height of all lines; (0, 0) for empty text.
  virtual glm::vec2 Measure(std::string_view richText, float fontSize) const = 0;
};

/// The widest line of rich text and how many lines it has (0 for empty text).
struct RichTextExtent {
  float width = 0.0f;
  int lines = 0;
};

/// The walk both measurers share: `step(text, at)` moves `at` past one character of a text run
/// and gives its advance; an inline sprite advances `fontSize`.
template <class Step>
RichTextExtent MeasureRichText(std::string_view richText, float fontSize, Step&& step) {
  float widest = 0.0f;
  float line = 0.0f;
  int lines = 0;
  RichTextReader reader(richText);
  for (RichTextRun run; reader.Next(run);) {
    lines = std::max(lines, 1);
    if (run.kind == RichTextRun::Kind::Sprite) {
      line += fontSize;
      continue;
    }
    for (std::size_t at = 0; at < run.text.size();) {
      if (run.text[at] == '\n') {
        ++at;
        widest = std::max(widest, line);
        line = 0.0f;
        ++lines;
      } else {
        line += step(run.text, at);
      }
    }
  }
  widest = std::max(widest, line);
  return {widest, lines};
}

/// Font-free metrics: each character (UTF-8 code point) advances `advance` × font size, an
/// inline sprite one font size, and each line is `lineHeight` × font size tall.
class HeadlessTextMeasurer final : public TextMeasurer {
 public:
  explicit HeadlessTextMeasurer(float advance = 0.5f, float lineHeight = 1.2f)
      : _advance(advance), _lineHeight(lineHeight) {}
  glm::vec2 Measure(std::string_view richText, float fontSize) const override;

 private:
  float _advance;
  float _lineHeight;
};

}  // namespace engine
