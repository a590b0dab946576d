#pragma once
// A component told when another collider enters a trigger volume on another object.

namespace engine {
class Collider;
}

namespace Game {

/// Called by a TriggerEnterHelper.
class ITriggerEnter {
 public:
  virtual ~ITriggerEnter() = default;
  /// `other` has entered the relay's trigger volume.
  virtual void TriggerEnter(engine::Collider& other) = 0;
};

}  // namespace Game
