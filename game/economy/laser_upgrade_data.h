#pragma once
// The per-turret upgrade records, stored together as one entity.

#include <cstddef>
#include <vector>

#include "framework/entity.h"
#include "game/economy/upgrade_data.h"

namespace Game::Scripts::Entities {

/// Stored under "__ENTITY(LaserUpgradeData)#default"; `laserUpgrades` is indexed by `LaserID`.
class LaserUpgradeData : public Vellmark::ManagerFramework::Entity<LaserUpgradeData> {
 public:
  std::vector<Game::UpgradeData> laserUpgrades;

  bool Init() override { return true; }
  /// Appends fresh records until there is one per turret; true when it appended any. A loaded
  /// list that is longer stays as it is: those records may belong to turrets of a later build.
  bool CreateList(std::size_t turretCount) {
    if (laserUpgrades.size() >= turretCount) return false;
    laserUpgrades.resize(turretCount);
    return true;
  }
  void SaveAll() { Save(); }

  template <class V>
  void Describe(V& v) {
    v("laserUpgrades", laserUpgrades);
  }
};

}  // namespace Game::Scripts::Entities
