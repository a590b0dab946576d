/*
 * Hands each written line to the attached sinks in the order they were added, before Write
 * returns. A capture is one such sink: it registers when built and unregisters when destroyed, so
 * the console must outlive it.
 */
#include "platform/console.h"

#include <algorithm>

namespace engine {

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::Message: return "Message";
    case LogType::Warning: return "Warning";
    case LogType::Error: return "Error";
  }
  return "Message";
}

void Console::Write(LogType type, std::string_view text) {
  // Counted before the sinks run, and even when none is attached.
  if (type == LogType::Error) ++_errorCount;
  // Index loop: a sink may add another sink while it runs.
  for (std::size_t i = 0; i < _sinks.size(); ++i) _sinks[i].sink(type, text);
}

int Console::AddSink(Sink sink) {
  _sinks.push_back({_nextSinkId, std::move(sink)});
  // Returns the id just stored, then advances: the first sink gets 1, and removal never frees an
  // id for reuse.
  return _nextSinkId++;
}

void Console::RemoveSink(int id) {
  std::erase_if(_sinks, [id](const Entry& e) { return e.id == id; });
}

ConsoleCapture::ConsoleCapture(Console& console)
    : _console(console),
      _sinkId(console.AddSink([this](LogType type, std::string_view text) {
        // Copies the text, since the view need not stay valid after the call.
        _lines.push_back({type, std::string(text)});
      })) {}

ConsoleCapture::~ConsoleCapture() { _console.RemoveSink(_sinkId); }

bool ConsoleCapture::Contains(LogType type, std::string_view fragment) const {
  return std::any_of(_lines.begin(), _lines.end(), [&](const Console::Line& l) {
    return l.type == type && l.text.find(fragment) != std::string::npos;
  });
}

int ConsoleCapture::Count(LogType type) const {
  return static_cast<int>(std::count_if(_lines.begin(), _lines.end(),
                                        [type](const Console::Line& l) { return l.type == type; }));
}

}  // namespace engine
