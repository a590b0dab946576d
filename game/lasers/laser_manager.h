#pragma once
// Holds every turret unit and the current one, moves between them on swipes and announces
// each move to the camera, the HUD and the menus.

#include <vector>

#include "framework/manager.h"
#include "platform/ref.h"

namespace Game {

class LaserComponentsHelper;

class LaserManager : public Vellmark::ManagerFramework::Manager<LaserManager> {
 public:
  /// Every unit in the order they started; a unit's position is its `LaserID`.
  std::vector<engine::Ref<LaserComponentsHelper>> lasers;
  /// Set when power is bought, cleared by the HUD's play action.
  bool isUpgraded = false;
  /// The unit whose camera shows; empty until 0.02 s after the first "InitLevel".
  engine::Ref<LaserComponentsHelper> currentLaser;

  /// Appends a unit that has started and tells the economy how many there are now.
  void Join(LaserComponentsHelper& unit);
  /// Moves to the next unit (staying at the last) and announces it.
  void IncrementCurrentLaser();
  /// Moves to the previous unit (staying at the first) and announces it.
  void DecrementCurrentLaser();
  /// The switching cursor: the position of `currentLaser` in `lasers`.
  int LaserIndex() const { return _laserIndex; }
  /// The `LaserID` of the current unit, 0 before the first one is chosen.
  int CurrentLaserID() const;

 protected:
  void MB_Listen(bool status) override;

 private:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void InitLevel(const Arguments&);
  void SelectCurrent();

  int _laserIndex = 0;
};

}  // namespace Game
