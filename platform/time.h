#pragma once
// Frame time as the game sees it. The world advances it once per frame; in headless runs
// and tests real time is simulated by the same steps, so a seeded run replays exactly.

#include <cstdint>

namespace engine {

/// The clock values of the current frame. Game code may write `timeScale`.
struct Time {
  float deltaTime = 0.0f;           ///< scaled seconds of this frame
  float unscaledDeltaTime = 0.0f;   ///< real seconds of this frame
  float timeScale = 1.0f;           ///< 0 pauses scaled time
  double time = 0.0;                ///< scaled seconds since start, at the start of this frame
  double unscaledTime = 0.0;        ///< real seconds since start, at the start of this frame
  double realtimeSinceStartup = 0.0;///< real seconds since start, read at the moment of the call
  float fixedDeltaTime = 0.02f;     ///< seconds per fixed step
  float maximumDeltaTime = 1.0f / 3.0f;  ///< game time of a longer frame is clipped, so a stall is not replayed as a jump
  std::int64_t frameCount = 0;      ///< frames begun so far; 1 during the first frame
};

}  // namespace engine
