#pragma once

#include <cstdint>
#include <source_location>
#include <string_view>

#include <fmt/format.h>

namespace Vellmark::ManagerFramework {

enum class LogLevel : std::int32_t { Info = 0, Warning = 1, Error = 2, Exception = 3 };

/// A log message's format string together with the place that logs it.
template <class... Args>
struct LogFormat {
  fmt::format_string<Args...> format;
  std::source_location location;

  template <class S>
  consteval LogFormat(const S& text, std::source_location where = std::source_location::current())
      : format(text), location(where) {}
};

}  // namespace Vellmark::ManagerFramework
