#pragma once
// Texts that change every frame (counters, pop-ups) written into the string they replace, so
// once that string has grown to fit, a change costs no allocation and an unchanged text
// costs only the comparison.
//
//   engine::AssignFormatted(label->text, "MINE {}", number);

#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace engine {

/// Sets `out` to `text` in its own buffer; false, leaving it untouched, when it reads so already.
inline bool AssignText(std::string& out, std::string_view text) {
  if (out == text) return false;
  out.assign(text.data(), text.size());
  return true;
}

/// Formats on the stack (fmt's inline buffer) and assigns as `AssignText` does.
template <class... Args>
bool AssignFormatted(std::string& out, fmt::format_string<Args...> format, Args&&... args) {
  fmt::memory_buffer buffer;
  fmt::format_to(std::back_inserter(buffer), format, std::forward<Args>(args)...);
  return AssignText(out, std::string_view(buffer.data(), buffer.size()));
}

}  // namespace engine
