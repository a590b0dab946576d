/*
 * Checks which events the laser manager publishes when the current turret changes, and in what
 * order. An EventLog subscribed to the manager's bus turns every announcement into a line of text,
 * and the tests compare whole lists, so a missing, extra or misplaced event fails them.
 */
#include "game/lasers/laser_manager.h"

#include <gtest/gtest.h>

#include "tests/game/lasers/turret_scene.h"

namespace {

using qbtest::EventLog;

class LaserManagerTest : public qbtest::TurretScene {
 protected:
  // Call it after Open: the bus belongs to the new world, and what is announced during the start
  // then stays out of the log.
  void Listen() {
    log.Listen<&EventLog::Int>(Lasers(), "UpdateMineNumber");
    log.Listen<&EventLog::Int>(Lasers(), "SwitchCamera");
    log.Listen<&EventLog::Int>(Lasers(), "UpgradeMenuStatus");
    log.Listen<&EventLog::Unit>(Lasers(), "InitUnlockData");
  }
  EventLog log;
};

TEST_F(LaserManagerTest, SwitchingAnnouncesInOrderAndStaysAtBothEnds) {
  Open();
  Listen();
  Lasers().DecrementCurrentLaser();
  // The index is already 0, yet the switch is announced again. The mine number is the index plus
  // one, and InitUnlockData is absent because turret 0 is unlocked.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"UpdateMineNumber 1", "SwitchCamera 0", "UpgradeMenuStatus 0"}));
  log.lines.clear();
  Lasers().IncrementCurrentLaser();
  Lasers().IncrementCurrentLaser();
  Lasers().IncrementCurrentLaser();
  EXPECT_EQ(Lasers().LaserIndex(), 2);
  EXPECT_EQ(log.lines, (std::vector<std::string>{
                           "UpdateMineNumber 2", "SwitchCamera 1", "UpgradeMenuStatus 1", "InitUnlockData 1",
                           "UpdateMineNumber 3", "SwitchCamera 2", "UpgradeMenuStatus 2", "InitUnlockData 2",
                           "UpdateMineNumber 3", "SwitchCamera 2", "UpgradeMenuStatus 2", "InitUnlockData 2"}));
}

// A restart announces the first turret like a switch, so the HUD and menus follow it.
TEST_F(LaserManagerTest, InitLevelMakesTheFirstTurretCurrentAndAnnouncesIt) {
  Open();
  Lasers().IncrementCurrentLaser();
  Listen();
  Vellmark::Managers::LevelManager::Instance()->_Bus().Publish("InitLevel", {});
  // One frame is about 0.017 s, short of the 0.02 s delay; the second brings it to 0.033 s.
  Frames(1);
  EXPECT_TRUE(log.lines.empty());  // 0.02 s later
  Frames(1);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"UpdateMineNumber 1", "SwitchCamera 0", "UpgradeMenuStatus 0"}));
  EXPECT_EQ(Lasers().currentLaser.Get(), &Unit(0));
  log.lines.clear();
  // Reaching 1 and not 2 shows that the index itself went back to 0, not just the announced
  // turret.
  Lasers().IncrementCurrentLaser();
  EXPECT_EQ(Lasers().CurrentLaserID(), 1);
}

}  // namespace
