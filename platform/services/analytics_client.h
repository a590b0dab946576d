#pragma once
// What the game reports to an analytics service. A vendor SDK can sit behind this interface;
// this build writes the events to a local file (JsonlAnalyticsClient).

#include <string_view>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };

/// "start", "complete" or "fail".
std::string_view ProgressionStatusName(ProgressionStatus status);

/// An analytics service. Delivery problems are the client's concern; callers never see them.
class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  /// Prepares the service; events sent earlier are still delivered.
  virtual void Initialize() = 0;
  /// A level (or other progression step, e.g. "Level 01") started, completed or failed.
  virtual void ProgressionEvent(ProgressionStatus status, std::string_view name) = 0;
  /// A design event; the name is colon-separated parts, e.g. "Button:Clicked:BtnClick_Play".
  virtual void DesignEvent(std::string_view eventName) = 0;
};

}  // namespace engine
