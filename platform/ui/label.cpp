/*
 * Both queries parse the raw tagged string again on every call, so nothing cached can go stale.
 */
#include "platform/ui/label.h"

#include "platform/ui/rich_text.h"
#include "platform/ui/text_measurer.h"

namespace engine {

std::string Label::VisibleText() const { return StripRichTextTags(text); }

glm::vec2 Label::PreferredSize(const TextMeasurer& measurer) const { return measurer.Measure(text, fontSize); }

}  // namespace engine
