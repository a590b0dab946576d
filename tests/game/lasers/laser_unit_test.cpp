/*
 * Drives turret units through the events the game publishes and checks the upgrade records,
 * colours, money, visibility and turning that result. After Open turret 0 is unlocked and the
 * other two are locked. The units listen on shared buses, so many checks also look at a turret
 * that was not addressed, to show that it stayed as it was.
 */
#include "game/lasers/laser_components_helper.h"

#include <gtest/gtest.h>

#include "tests/game/lasers/turret_scene.h"

namespace {

using Game::UpgradeTypes;
using qbtest::EventLog;
using Vellmark::ManagerFramework::Priority;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::LevelManager;

class LaserUnitTest : public qbtest::TurretScene {
 protected:
  void Upgrade(UpgradeTypes kind, int laser) { LevelManager::Instance()->_Bus().Publish("UpgradeLasers", {kind, laser}); }
  // Local rotation of the child that carries the turning part; the root is not involved.
  glm::quat BodyRotation(int id) { return Turret(id).transform().Find("Body")->LocalRotation(); }
};

// Two unlocked turrets and one locked: an upgrade raises the named turret's record alone.
TEST_F(LaserUnitTest, AnUpgradeRaisesTheNamedTurretByKind) {
  Open();
  Data().UnlockLaser(1);
  Upgrade(UpgradeTypes::Power, 1);
  EXPECT_EQ(Record(1).Power_UpgradeLevel, 1);
  // A power upgrade takes the radius level along from 0 to 1, but further down a radius level of 9
  // stays at 9. Fire rate and turn speed are checked for the same at 9.
  EXPECT_EQ(Record(1).Radius_UpgradeLevel, 1);
  EXPECT_EQ(Unit(1).ColorIndex(), 2);  // start showed stage 0, the upgrade stage 1
  EXPECT_EQ(Record(0).Power_UpgradeLevel, 0);
  EXPECT_EQ(Unit(0).ColorIndex(), 1);
  Upgrade(UpgradeTypes::Power, 2);  // locked: nothing
  EXPECT_EQ(Record(2).Power_UpgradeLevel, 0);

  Record(0).Radius_UpgradeLevel = 9;
  Upgrade(UpgradeTypes::Power, 0);
  EXPECT_EQ(Record(0).Power_UpgradeLevel, 1);
  EXPECT_EQ(Record(0).Radius_UpgradeLevel, 9);

  Record(0).TurnSpeedUpgradeLevel = 9;
  Upgrade(UpgradeTypes::FireRate, 0);
  EXPECT_EQ(Record(0).FireRateUpgradeLevel, 1);
  EXPECT_EQ(Record(0).TurnSpeedUpgradeLevel, 9);
  EXPECT_EQ(Record(1).TurnSpeedUpgradeLevel, 0);

  Upgrade(UpgradeTypes::AttackCapacity, 1);  // the radius button raises it itself
  EXPECT_EQ(Record(1).Radius_UpgradeLevel, 1);

  // Without a turret in the payload the selected one (turret 0) is meant.
  LevelManager::Instance()->_Bus().Publish("UpgradeLasers", {UpgradeTypes::Income});
  EXPECT_EQ(Record(0).Income_UpgradeLevel, 1);
  EXPECT_EQ(Record(1).Income_UpgradeLevel, 0);

  // Captured only from here on, so the message can come from nothing but the unknown kind below.
  engine::ConsoleCapture console(world->console());
  Upgrade(static_cast<UpgradeTypes>(9), 0);
  EXPECT_TRUE(console.Contains(engine::LogType::Message, "This type is not implemented."));
}

TEST_F(LaserUnitTest, TheColourStageSurvivesARelaunchAndAStoredStageOutOfRangeWraps) {
  // The entries are written before the scene loads, so the units start from them. The empty third
  // record has no stage at all.
  Open({{kUpgradesKey, R"({"laserUpgrades":[{"visualStatusIndex":2},{"visualStatusIndex":5},{}]})"}});
  EXPECT_EQ(Unit(0).laserMeshRenderer->material(1).color, colors[2]);
  EXPECT_EQ(Unit(1).laserMeshRenderer->material(1).color, colors[2]);  // 5 wraps to 2
  // The index names the stage to show next: after stage 2 of three colours it wraps round to 0.
  EXPECT_EQ(Unit(0).ColorIndex(), 0);
  Unit(0).LaunchLaserParticles();
  EXPECT_EQ(Unit(0).laserMeshRenderer->material(1).color, colors[0]);
  // Relaunch passes no stored entries, so colour 0 can only come from what the launch above saved.
  Relaunch();
  EXPECT_EQ(Unit(0).laserMeshRenderer->material(1).color, colors[0]);
}

TEST_F(LaserUnitTest, EachUnitIsPaidOnlyForItsOwnShots) {
  Open();
  LevelManager::Instance()->_Bus().Publish("EarnMoneyFromMine", {2.5f, 1});
  LevelManager::Instance()->_Bus().Publish("EarnMoneyFromMine", {4.0f, 1});
  // All three units hear both events. If each of them paid, the total would be 19.5 and not 2.5 +
  // 4.0.
  EXPECT_EQ(Data().Money(), 6.5f);
}

TEST_F(LaserUnitTest, ALockedTurretHidesItsBodyAndOpensItsCanvas) {
  Open();
  // Half a second, enough for the body and the canvas holder to reach their final scales.
  Frames(30);
  engine::Transform* pivot = Turret(1).transform().Find("Body")->Find("Pivot");
  EXPECT_EQ(pivot->LocalScale(), glm::vec3(0.0f));
  EXPECT_EQ(Turret(1).transform().Find("Canvas")->Find("Holder")->LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(Turret(0).transform().Find("Body")->Find("Pivot")->LocalScale(), glm::vec3(1.0f));
  // The scene prices a turret at 500 times its number, and the label shows that amount in
  // thousands.
  EXPECT_EQ(Turret(1).transform().Find("Canvas")->Find("Holder")->Find("txt_Cost")->gameObject().GetComponent<engine::Label>()->text,
            "<sprite=2> 500K");
}

TEST_F(LaserUnitTest, TurningRunsOnlyForUnlockedTurretsInPlayWithTheMenuClosed) {
  Open();
  Data().turnSpeedFactor = 1.0f;
  Frames(60);
  EXPECT_EQ(BodyRotation(0), glm::quat(1, 0, 0, 0));  // before play
  Play();
  glm::quat before = BodyRotation(0);
  Frames(60);  // one second
  // Multiplying by the inverse of the earlier rotation leaves just the turn made since, here one
  // second at a factor of 1.
  float degrees = glm::degrees(glm::angle(BodyRotation(0) * glm::inverse(before)));
  EXPECT_NEAR(degrees, 110.0f, 0.1f);
  EXPECT_EQ(BodyRotation(1), glm::quat(1, 0, 0, 0));  // locked

  Vellmark::Managers::GameManager::Instance()->_Bus().Publish("UpgradeMenuState", {true});
  before = BodyRotation(0);
  Frames(10);
  EXPECT_EQ(BodyRotation(0), before);
}

}  // namespace
