#pragma once
// The per-turret upgrade records, stored together as one entity.

#include <cstddef>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "framework/entity.h"
#include "game/economy/upgrade_data.h"

namespace Game::Scripts::Entities {

/// Stored under "__ENTITY(LaserUpgradeData)#default"; `laserUpgrades` is indexed by `LaserID`.
class LaserUpgradeData : public Vellmark::ManagerFramework::Entity<LaserUpgradeData> {
 public:
  std::vector<Game::UpgradeData> laserUpgrades;

  bool Init() override { return true; }
  /// Appends fresh records until there is one per turret; true when it appended any.
  bool CreateList(std::size_t turretCount) {
    if (laserUpgrades.size() >= turretCount) return false;
    laserUpgrades.resize(turretCount);
    return true;
  }
  /// Stored levels outside their tables (a damaged file) are brought into them, as the level
  /// and the money are: -5 would read "LVL -4", INT_MIN would never reach MAX.
  std::string Repair() {
    int changed = 0;
    for (Game::UpgradeData& record : laserUpgrades) changed += record.ClampLevels();
    if (!changed) return {};
    return fmt::format("has {} upgrade level(s) outside their tables; brought into them", changed);
  }
  void SaveAll() { Save(); }

  template <class V>
  void Describe(V& v) {
    v("laserUpgrades", laserUpgrades);
  }
};

}  // namespace Game::Scripts::Entities
