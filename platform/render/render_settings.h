#pragma once
// Scene-wide look: distance fog and the lighting sky.

#include "platform/color.h"
#include "platform/render/material.h"
#include "platform/world_service.h"

namespace engine {

class World;

/// How fog thickens with distance. Values outside the three are kept as given and draw no fog.
enum class FogMode : int {
  Linear = 1,
  Exponential = 2,
  ExponentialSquared = 3,
};

/// The scene's fog and sky, read by the renderer every frame. A plain value the caller owns.
class RenderSettings {
 public:
  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  /// Used by the two exponential modes.
  float fogDensity = 0.01f;
  /// Used by Linear: no fog nearer than the start, full fog beyond the end.
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  /// The sky behind cameras without their own and the source of ambient light; null for none.
  MaterialPtr skybox;
};

namespace detail {
/// Holds the world's RenderSettings (`World::renderSettings()`), so the core names no render type.
template <class>
class RenderSettingsService : public WorldService {
 public:
  explicit RenderSettingsService(World&) {}
  void RunStage(FrameStage) override {}
  RenderSettings settings;
};
}  // namespace detail

}  // namespace engine
