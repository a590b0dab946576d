#pragma once
// Small debugging aids: timing a piece of work into the console, and an empty FPS marker.

#include <string>

#include "platform/component.h"
#include "platform/console.h"

namespace engine {
class World;
}

namespace Vellmark::Utils {

/// Logs "<message> completed in <ms> ms" with the recorded kind on each Dispose (and once
/// more when it goes out of scope without one).
class TimedDebugOperation {
 public:
  TimedDebugOperation(engine::World& world, engine::LogType logType, std::string message);
  ~TimedDebugOperation();
  TimedDebugOperation(const TimedDebugOperation&) = delete;
  TimedDebugOperation& operator=(const TimedDebugOperation&) = delete;

  void Dispose();

 private:
  engine::World& _world;
  const engine::LogType _logType;
  const std::string _message;
  const double _startTime;  // seconds; a float loses the milliseconds after a few hours
  bool _disposed = false;
};

struct DebugExtensions {
  /// Starts timing; wrap the work between this call and the disposal.
  static TimedDebugOperation TimedDebug(engine::World& world, engine::LogType type, std::string message) {
    return TimedDebugOperation(world, type, std::move(message));
  }
};

/// An empty component kept for scenes that place it.
class FPS : public engine::Component {};

}  // namespace Vellmark::Utils
