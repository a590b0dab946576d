#pragma once
// How big a piece of rich text is when drawn, so layout and hit boxes can use text sizes.

#include <string_view>

#include <glm/vec2.hpp>

namespace engine {

/// Measures rich text (tags included) at a font size, in reference units.
/// The window supplies one with real font metrics; headless runs use HeadlessTextMeasurer.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  /// Width of the widest line and height of all lines; (0, 0) for empty text.
  virtual glm::vec2 Measure(std::string_view richText, float fontSize) const = 0;
};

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
