/*
 * Measures the time since an object's construction and reports it to the world's console, so that
 * world must outlive the object.
 */
#include "framework/debug_extensions.h"

#include <fmt/format.h>

#include "platform/world.h"

namespace Vellmark::Utils {

TimedDebugOperation::TimedDebugOperation(engine::World& world, engine::LogType logType, std::string message)
    : _world(world),
      _logType(logType),
      _message(std::move(message)),
      _startTime(world.RealtimeSinceStartup()) {}

TimedDebugOperation::~TimedDebugOperation() {
  if (!_disposed) Dispose();
}

void TimedDebugOperation::Dispose() {
  _disposed = true;
  // The clock is in seconds: 2.0 at construction and 2.5 now gives 500.
  double elapsedMs = (_world.RealtimeSinceStartup() - _startTime) * 1000.0;
  _world.console().Write(_logType, fmt::format("{} completed in {} ms", _message, elapsedMs));
}

}  // namespace Vellmark::Utils
