#pragma once
// The camera brain: after the components' LateUpdate it puts the live virtual camera's pose
// on the main camera, blending from what was shown when the live camera changes.

#include <cstdint>
#include <vector>

#include "platform/ref.h"
#include "platform/render/virtual_camera.h"
#include "platform/world_service.h"

namespace engine {

class Camera;
class World;

/// The world's camera brain (`world.Service<CameraBrain>()`). It drives the output camera's
/// transform and field of view; the first live camera is cut to, later changes blend with an
/// ease in-out over `blendTime` seconds of scaled time.
class CameraBrain final : public WorldService {
 public:
  explicit CameraBrain(World& world);

  /// Seconds of a blend between two live cameras; 0 cuts.
  float blendTime = 0.6f;

  /// The camera the brain drives; without one (or once it is gone) it takes the main camera
  /// on its next run.
  void SetOutputCamera(Camera* camera);
  /// The virtual camera shown now (the blend's destination during a blend); null when none.
  VirtualCamera* LiveCamera() const { return _live.Get(); }
  /// True while a blend to the live camera is under way.
  bool IsBlending() const { return _blending; }
  /// The pose put on the output camera by the last run.
  const CameraPose& Output() const { return _output; }

  void RunStage(FrameStage stage) override;

  // --- for virtual cameras ---
  void _Add(VirtualCamera& camera);
  void _Remove(VirtualCamera& camera);

 private:
  VirtualCamera* _Choose() const;

  World& _world;
  struct Entry {
    VirtualCamera* camera;
    std::uint64_t activation;  // breaks priority ties: the latest enabled wins
  };
  std::vector<Entry> _cameras;
  std::uint64_t _activations = 0;
  Ref<Camera> _camera;
  Ref<VirtualCamera> _live;
  bool _blending = false;
  bool _hasOutput = false;  // some camera was shown since the brain last had none
  float _blendElapsed = 0.0f;
  CameraPose _from;
  CameraPose _output;
};

}  // namespace engine
