/*
 * Turns each event into one compact JSON line and appends it to a file. Both event methods build
 * an object, stamp it with time and session, and pass it through Dump to WriteLine, which calls
 * EnsureOpen first, so Initialize is optional. An empty path switches everything off. Failures end
 * in ReportOnce and never reach the caller as an error.
 */
#include "platform/services/jsonl_analytics_client.h"

#include <chrono>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/console.h"

namespace engine {
namespace {

std::int64_t WallClockUnixSeconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Indent -1 keeps the object on one line, and line breaks inside strings come out escaped, so one
// event is one line.
std::string Dump(const nlohmann::ordered_json& event) {
  // Names come from game data; invalid UTF-8 is replaced rather than thrown.
  return event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

JsonlAnalyticsClient::JsonlAnalyticsClient(std::filesystem::path dataDir, std::function<std::int64_t()> unixSeconds,
                                           std::string sessionId, Console& console)
    : _path(dataDir.empty() ? std::filesystem::path() : dataDir / "analytics" / "events.jsonl"),
      _unixSeconds(unixSeconds ? std::move(unixSeconds) : std::function<std::int64_t()>(WallClockUnixSeconds)),
      _sessionId(std::move(sessionId)),
      _console(console) {}

void JsonlAnalyticsClient::Initialize() { EnsureOpen(); }

void JsonlAnalyticsClient::ProgressionEvent(ProgressionStatus status, std::string_view name) {
  // Returns before the clock is called or any JSON is built.
  if (_path.empty()) return;
  nlohmann::ordered_json event;
  // ordered_json writes keys in the order they are assigned, so these statements set the field
  // order of the line.
  event["type"] = "progression";
  event["status"] = ProgressionStatusName(status);
  event["name"] = name;
  event["t"] = _unixSeconds();
  event["session"] = _sessionId;
  WriteLine(Dump(event));
}

void JsonlAnalyticsClient::DesignEvent(std::string_view eventName) {
  if (_path.empty()) return;
  nlohmann::ordered_json event;
  event["type"] = "design";
  event["event"] = eventName;
  event["t"] = _unixSeconds();
  event["session"] = _sessionId;
  WriteLine(Dump(event));
}

bool JsonlAnalyticsClient::EnsureOpen() {
  if (_path.empty()) return false;
  if (_out.is_open()) return true;
  std::error_code error;
  std::filesystem::create_directories(_path.parent_path(), error);
  if (error) {
    ReportOnce(fmt::format("cannot create folder {}: {}", _path.parent_path().string(), error.message()));
    return false;
  }
  // Append mode: every write lands at the current end, also with other writers on the file.
  _out.open(_path, std::ios::out | std::ios::app | std::ios::binary);
  if (!_out.is_open()) {
    ReportOnce(fmt::format("cannot open {} for appending", _path.string()));
    return false;
  }
  return true;
}

void JsonlAnalyticsClient::WriteLine(const std::string& line) {
  if (!EnsureOpen()) return;
  _out << line << '\n';
  // Flushing makes a failed disk write show in the stream state now; buffered, it would surface at
  // some later event.
  _out.flush();
  if (!_out) {
    ReportOnce(fmt::format("cannot write to {}", _path.string()));
    // Reopened for the next event, which may find the disk writable again.
    _out.close();
    _out.clear();
  }
}

// The flag is never reset, so folder, open and write failures share one message per client.
void JsonlAnalyticsClient::ReportOnce(std::string_view what) {
  if (_reported) return;
  _reported = true;
  _console.Error(fmt::format("Analytics: {}; events are not being recorded", what));
}

}  // namespace engine
