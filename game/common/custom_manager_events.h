#pragma once
// The game's event names. Each constant's value equals its name.

#include "framework/event_name.h"

namespace Game::GlobalVariables {

struct CustomManagerEvents {
  using EventName = Vellmark::ManagerFramework::EventName;
  static constexpr EventName UpgradeMenuState{"UpgradeMenuState"};          // GameManager bus
  static constexpr EventName ShowMoney{"ShowMoney"};                        // DataManager bus
  static constexpr EventName UpdateUpgradeMenuData{"UpdateUpgradeMenuData"};// LevelManager bus
  static constexpr EventName LaunchInfoText{"LaunchInfoText"};              // LaserManager bus
  static constexpr EventName UpdateMineNumber{"UpdateMineNumber"};          // LaserManager bus
  static constexpr EventName LayerCompleted{"LayerCompleted"};              // LevelManager bus
  static constexpr EventName LayersRestored{"LayersRestored"};              // LevelManager bus
  static constexpr EventName EarnMoneyFromMine{"EarnMoneyFromMine"};        // LevelManager bus
  static constexpr EventName SignMine{"SignMine"};                          // LevelManager bus
  static constexpr EventName CollectedMine{"CollectedMine"};                // name only
  static constexpr EventName DetectedMine{"DetectedMine"};                  // name only
  static constexpr EventName DetectedMineFocus{"DetectedMineFocus"};        // name only
  static constexpr EventName HittedMine{"HittedMine"};                      // name only
  static constexpr EventName SaveMine{"SaveMine"};                          // LevelManager bus
  static constexpr EventName SendJoystickValue{"SendJoystickValue"};        // LevelManager bus
  static constexpr EventName SendComboCount{"SendComboCount"};              // LevelManager bus
  static constexpr EventName SendComboController{"SendComboController"};    // LevelManager bus
  static constexpr EventName LaunchLaserParticle{"LaunchLaserParticle"};    // name only
  static constexpr EventName UpgradeMenuStatus{"UpgradeMenuStatus"};        // LaserManager bus
  static constexpr EventName InitUnlockData{"InitUnlockData"};              // LaserManager bus
  static constexpr EventName UpgradeLasers{"UpgradeLasers"};                // LevelManager bus
  static constexpr EventName SendCameraFollow{"SendCameraFollow"};          // LevelManager bus
  static constexpr EventName SwitchCamera{"SwitchCamera"};                  // LaserManager bus
};

}  // namespace Game::GlobalVariables
