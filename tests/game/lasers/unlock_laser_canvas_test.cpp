/*
 * Taps a locked turret's target and checks the balance, the unlock flag and what survives a
 * relaunch. The scene must be opened before a balance is set or a target clicked, and taps take
 * effect only once play has started. The balances give the prices: 500 for turret 1 and 1000 for
 * turret 2.
 */
#include "game/lasers/unlock_laser_canvas_actor.h"

#include <gtest/gtest.h>

#include "game/presentation/unlock_menu_actor.h"
#include "tests/game/lasers/turret_scene.h"

namespace {

using qbtest::EventLog;

class UnlockByTapTest : public qbtest::TurretScene {
 protected:
  void SetMoney(float money) {
    // Emptied first, so the balance ends at `money` whatever the scene started with.
    Data().DecrementMoney(Data().Money());
    Data().IncrementMoney(money);
  }
  engine::GameObject& Target(int id) { return Turret(id).transform().Find("Target")->gameObject(); }
};

TEST_F(UnlockByTapTest, ExactlyEnoughMoneyUnlocksAndStoresTheFlagWithThePayment) {
  Open();
  Play();
  SetMoney(500.0f);
  Click(Target(1));
  EXPECT_TRUE(Unit(1).IsUnlocked());
  EXPECT_EQ(Data().Money(), 0.0f);
  // Stored at once, not at the end of the 0.2 s animation.
  Relaunch();
  EXPECT_TRUE(Data().IsLaserUnlocked(1));
  EXPECT_EQ(Data().Money(), 0.0f);
}

TEST_F(UnlockByTapTest, TooLittleMoneyShowsTheNoticeAndChangesNothing) {
  Open();
  Play();
  EventLog log;
  log.Listen<&EventLog::Info>(Lasers(), "LaunchInfoText");
  SetMoney(499.0f);
  Click(Target(1));
  EXPECT_FALSE(Unit(1).IsUnlocked());
  EXPECT_EQ(Data().Money(), 499.0f);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"LaunchInfoText Not Enough Money false"}));
}

TEST_F(UnlockByTapTest, TapsBeforePlayAreIgnored) {
  Open();
  SetMoney(500.0f);
  Click(Target(1));
  EXPECT_FALSE(Unit(1).IsUnlocked());
}

// During the animation and after it, neither the canvas nor the button take money again.
TEST_F(UnlockByTapTest, ADoubleTapOrATapAndAButtonPressChargeOnce) {
  Open();
  engine::GameObject& buttonObject = world->CreateObject("btn_Unlock");
  auto& button = buttonObject.AddComponent<Game::Actors::UnlockMenuActor>();
  Play();
  SetMoney(2000.0f);
  Click(Target(1));
  Click(Target(1));
  // 2000 - 500: the second tap, on a turret already unlocking, costs nothing.
  EXPECT_EQ(Data().Money(), 1500.0f);

  Lasers().IncrementCurrentLaser();
  Lasers().IncrementCurrentLaser();
  Click(Target(2));
  // Pressed right after the tap, then again 30 frames later; 1500 - 1000 = 500 shows one charge
  // for all three.
  button.Unlock();
  Frames(30);
  button.Unlock();
  EXPECT_EQ(Data().Money(), 500.0f);
  EXPECT_TRUE(Unit(2).IsUnlocked());
}

}  // namespace
