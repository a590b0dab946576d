#pragma once
// Analytics written as JSON lines to the data folder, for headless runs and local builds.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include "platform/services/analytics_client.h"

namespace engine {

class Console;

/// Appends one JSON object per event to `<dataDir>/analytics/events.jsonl`:
///   {"type":"progression","status":"start","name":"Level 01","t":1700000000,"session":"s1"}
///   {"type":"design","event":"Button:Clicked:BtnClick_Play","t":1700000000,"session":"s1"}
/// Each line is flushed as it is written, so a crash loses at most the event in flight.
/// Several clients may append to the same file. The first failure to create the folder or
/// write a line goes to `console` as an error; later ones are silent, and each event is tried
/// again. An empty `dataDir` sends nothing.
class JsonlAnalyticsClient final : public AnalyticsClient {
 public:
  /// `unixSeconds` stamps each event ("t"); it is the wall clock when empty.
  JsonlAnalyticsClient(std::filesystem::path dataDir, std::function<std::int64_t()> unixSeconds,
                       std::string sessionId, Console& console);

  void Initialize() override;
  void ProgressionEvent(ProgressionStatus status, std::string_view name) override;
  void DesignEvent(std::string_view eventName) override;

  /// Where the events go; empty when disabled.
  const std::filesystem::path& FilePath() const { return _path; }

 private:
  void WriteLine(const std::string& line);
  bool EnsureOpen();
  void ReportOnce(std::string_view what);

  std::filesystem::path _path;
  std::function<std::int64_t()> _unixSeconds;
  std::string _sessionId;
  Console& _console;
  std::ofstream _out;
  bool _reported = false;
};

}  // namespace engine
