#pragma once
// Reading rich text: plain runs and inline sprites, with style tags taken out.
//
// Style tags (<b>, <i>, <u>, <s>, <color=…>, <#rrggbb>, <size=…>, <alpha=…>, <mark=…>,
// <font=…>, <align=…>, <sup>, <sub>, <link=…>, <nobr>, <style=…> and their closing forms)
// produce nothing; <br> is a line break; <sprite=2>, <sprite index=2> and <sprite name="x">
// are inline sprites. Anything else between angle brackets is ordinary text.

#include <string>
#include <string_view>

namespace engine {

/// One piece of rich text.
struct RichTextRun {
  enum class Kind { Text, Sprite };
  Kind kind = Kind::Text;
  /// The characters of a text run (a view into the source or a static line break).
  std::string_view text;
  /// A sprite's index in the label's sprite sheet; -1 when it is named instead.
  int spriteIndex = -1;
  std::string_view spriteName;
};

/// Walks rich text run by run without allocating.
class RichTextReader {
 public:
  explicit RichTextReader(std::string_view text) : _text(text) {}
  /// Fills `run` with the next run; false at the end.
  bool Next(RichTextRun& run);

 private:
  std::string_view _text;
  std::size_t _at = 0;
};

/// The text as shown, without tags; inline sprites leave nothing behind.
std::string StripRichTextTags(std::string_view text);

}  // namespace engine
