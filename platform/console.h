#pragma once
// The engine console: plain messages, warnings and errors. Every line goes to the
// sinks that are attached; tests attach a capture, the runner one that prints.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Message, Warning, Error };

/// Text name of a console line kind ("Message", "Warning", "Error").
std::string_view LogTypeName(LogType type);

class Console {
 public:
  struct Line {
    LogType type;
    std::string text;
  };
  using Sink = std::function<void(LogType, std::string_view)>;

  void Log(std::string_view text) { Write(LogType::Message, text); }
  void Warning(std::string_view text) { Write(LogType::Warning, text); }
  void Error(std::string_view text) { Write(LogType::Error, text); }
  void Write(LogType type, std::string_view text);

  /// Adds a sink; returns its id for RemoveSink.
  int AddSink(Sink sink);
  void RemoveSink(int id);

  /// Number of error lines written so far.
  int ErrorCount() const { return _errorCount; }

 private:
  struct Entry {
    int id;
    Sink sink;
  };
  std::vector<Entry> _sinks;
  int _nextSinkId = 1;
  int _errorCount = 0;
};

/// Records every line written while it lives; for tests.
class ConsoleCapture {
 public:
  explicit ConsoleCapture(Console& console);
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  const std::vector<Console::Line>& Lines() const { return _lines; }
  /// True when some line of that kind contains `fragment`.
  bool Contains(LogType type, std::string_view fragment) const;
  int Count(LogType type) const;
  void Clear() { _lines.clear(); }

 private:
  Console& _console;
  int _sinkId;
  std::vector<Console::Line> _lines;
};

}  // namespace engine
