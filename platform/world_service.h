#pragma once
// Engine subsystems that a world owns and that run at fixed points of its frame (physics,
// the camera brain, drawing), so a new one joins the frame without edits to the loop.

#include <cstddef>
#include <cstdint>

namespace engine {

/// Points of the frame a service can join, in frame order.
enum class FrameStage : std::uint8_t {
  /// Each fixed step, after the components' FixedUpdate (the physics step).
  FixedStep,
  /// After the components' LateUpdate (the camera brain).
  AfterLateUpdate,
  /// Last in the frame, after the end-of-frame destroys (drawing).
  Present,
};
inline constexpr std::size_t kFrameStageCount = 3;

/// "FixedStep", "AfterLateUpdate", "Present".
constexpr const char* FrameStageName(FrameStage stage) {
  switch (stage) {
    case FrameStage::FixedStep: return "FixedStep";
    case FrameStage::AfterLateUpdate: return "AfterLateUpdate";
    case FrameStage::Present: return "Present";
  }
  return "?";
}

/// An engine subsystem owned by one world, made on first request (`World::Service<T>()`).
/// It outlives every scene object, so components may still reach it from OnDestroy.
class WorldService {
 public:
  virtual ~WorldService() = default;
  /// Runs at each stage the service joined with `World::JoinStage`. What it throws is
  /// logged naming the service and the stage, and the frame goes on.
  virtual void RunStage(FrameStage stage) = 0;
};

}  // namespace engine
