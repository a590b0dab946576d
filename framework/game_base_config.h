#pragma once
// The build's configuration asset, "GameBase/gameBaseConfig".

#include <cstdint>

namespace Config {

struct GameBaseConfig {
  /// Frames per second to aim for; 0 leaves the engine's setting alone.
  std::int32_t TargetFrameRate = -1;

  template <class V>
  void Describe(V& v) {
    v("TargetFrameRate", TargetFrameRate);
  }
};

}  // namespace Config
