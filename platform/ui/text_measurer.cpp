#include "platform/ui/text_measurer.h"

#include <algorithm>

#include "platform/ui/rich_text.h"

namespace engine {

glm::vec2 HeadlessTextMeasurer::Measure(std::string_view richText, float fontSize) const {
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
    for (const char c : run.text) {
      if (c == '\n') {
        widest = std::max(widest, line);
        line = 0.0f;
        ++lines;
      } else if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) {
        // Continuation bytes belong to the code point already counted.
        line += _advance * fontSize;
      }
    }
  }
  widest = std::max(widest, line);
  return {widest, static_cast<float>(lines) * _lineHeight * fontSize};
}

}  // namespace engine
