// Label texts with their tags, as a translation or an edited asset may hold them: the reader
// ends, every run lies inside the text, stripping never grows it and the measure is a size.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ui/rich_text.h"
#include "platform/ui/text_measurer.h"

namespace {

bool Inside(std::string_view part, std::string_view whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string copy(reinterpret_cast<const char*>(data), size);
  const std::string_view text = copy;
  engine::RichTextReader reader(text);
  engine::RichTextRun run;
  std::size_t runs = 0;
  while (reader.Next(run)) {
    // Every run takes at least one byte, so a reader that stays put would loop forever.
    if (++runs > size) std::abort();
    const bool lineBreak = run.text == "\n";
    if (!lineBreak && !Inside(run.text, text)) std::abort();
    if (!Inside(run.spriteName, text)) std::abort();
  }
  if (engine::StripRichTextTags(text).size() > size) std::abort();
  const glm::vec2 extent = engine::HeadlessTextMeasurer().Measure(text, 52.0f);
  if (!std::isfinite(extent.x) || !std::isfinite(extent.y) || extent.x < 0 || extent.y < 0) std::abort();
  return 0;
}
