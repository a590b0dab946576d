#pragma once
// A component told when another collider leaves a trigger volume on another object.

namespace engine {
class Collider;
}

namespace Game {

/// Called by a TriggerExitHelper.
class ITriggerExit {
 public:
  virtual ~ITriggerExit() = default;
  /// `other` has left the relay's trigger volume.
  virtual void TriggerExit(engine::Collider& other) = 0;
};

}  // namespace Game
