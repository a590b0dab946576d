#include "platform/ui/text_measurer.h"

namespace engine {

glm::vec2 HeadlessTextMeasurer::Measure(std::string_view richText, float fontSize) const {
  const RichTextExtent extent = MeasureRichText(richText, fontSize, [this, fontSize](std::string_view text, std::size_t& at) {
    // Continuation bytes belong to the code point already counted.
    const bool continuation = (static_cast<unsigned char>(text[at++]) & 0xC0u) == 0x80u;
    return continuation ? 0.0f : _advance * fontSize;
  });
  return {extent.width, static_cast<float>(extent.lines) * _lineHeight * fontSize};
}

}  // namespace engine
