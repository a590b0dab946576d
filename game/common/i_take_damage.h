#pragma once
// Something a projectile can hurt.

namespace Game {

/// A target of shots.
class ITakeDamage {
 public:
  virtual ~ITakeDamage() = default;
  /// Applies one hit fired by turret `laserID`; true when the target is (now) broken.
  virtual bool TakeDamage(float damage, int laserID) = 0;
};

}  // namespace Game
