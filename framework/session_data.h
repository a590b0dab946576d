#pragma once
// When the player last had the game open, so a launch can make up for the time away.

#include <cstdint>

#include "framework/entity.h"

namespace Vellmark::ManagerFramework {

/// Stored as __ENTITY(SessionData)#default; written with the store's regular saves.
struct SessionData : Entity<SessionData> {
  /// Seconds since 1970 (UTC) when the game was last running; 0 before the first run.
  std::int64_t lastSeenUnixSeconds = 0;

  bool Init() override { return true; }
  template <class V>
  void Describe(V& v) {
    v("lastSeenUnixSeconds", lastSeenUnixSeconds);
  }
};

}  // namespace Vellmark::ManagerFramework
