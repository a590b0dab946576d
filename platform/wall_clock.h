#pragma once
// The calendar clock, for what must be measured across launches; frames use World::time().

#include <chrono>
#include <cstdint>

namespace engine {

/// Seconds since 1970 (UTC), as the system clock says; it may be set back or forward.
inline std::int64_t UnixSecondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
