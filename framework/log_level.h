#pragma once

#include <cstdint>
#if __has_include(<source_location>)
#include <source_location>
#endif
#include <string_view>

#include <fmt/format.h>

namespace Vellmark::ManagerFramework {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
/// Where a log call is, for a standard library without std::source_location (the web build's,
/// and g++'s library under a clang that lacks the builtin it needs):
/// the compiler's builtins give the function's short name, file and line.
struct SourceLocation {
  static constexpr SourceLocation current(const char* function = __builtin_FUNCTION(),
                                          const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
    return SourceLocation{function, file, line};
  }
  constexpr const char* function_name() const { return _function; }
  constexpr const char* file_name() const { return _file; }
  constexpr unsigned line() const { return _line; }

  const char* _function = "";
  const char* _file = "";
  unsigned _line = 0;
};
#endif

enum class LogLevel : std::int32_t { Info = 0, Warning = 1, Error = 2, Exception = 3 };

/// A log message's format string together with the place that logs it.
template <class... Args>
struct LogFormat {
  fmt::format_string<Args...> format;
  SourceLocation location;

  template <class S>
  consteval LogFormat(const S& text, SourceLocation where = SourceLocation::current())
      : format(text), location(where) {}
};

}  // namespace Vellmark::ManagerFramework
