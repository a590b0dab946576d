#include "game/lasers/instant_shots.h"

#include <gtest/gtest.h>

#include "game/common/fast_forward.h"
#include "platform/physics/rigidbody.h"
#include "tests/game/lasers/laser_attack_scene.h"

namespace {

using qbtest::FiringScene;

class InstantShotsTest : public FiringScene {
 protected:
  bool BodiesResting() {
    for (qbtest::BallActor* ball : Balls()) {
      if (ball->GetComponent<engine::Rigidbody>()->enabled()) return false;
    }
    return true;
  }
};

// Played fast, a shot hits the block in front of the muzzle as it is fired and pays what a
// flying one pays when it lands; no projectile leaves the pool, none is even moved.
TEST_F(InstantShotsTest, PlayedFastAShotHitsAsItIsFiredAndNothingFlies) {
  asset->laserProperty.perAttackDuration = 0.5f;
  OpenFiring(true, 1e6f);
  Data().turnSpeedFactor = 1.0f;
  Play();
  // A flying shot first, for its pay-out.
  const std::int64_t flyingBefore = attacks[0]->ShotsFired();
  Steps(20, 0.05f);
  ASSERT_GT(attacks[0]->ShotsFired(), flyingBefore);
  ASSERT_FALSE(recorder->earned.empty());
  const float flyingPay = recorder->earned[0].amount;
  for (int i = 0; i < 20 && InFlight() > 0; ++i) Steps(1, 0.05f);
  ASSERT_EQ(InFlight(), 0);

  recorder->earned.clear();
  const float health = mineActors[0]->GetMineProperty().health;
  const std::int64_t fired = attacks[0]->ShotsFired();
  {
    Game::FastForwardScope fast(*world);
    EXPECT_TRUE(BodiesResting());
    for (int i = 0; i < 40; ++i) {
      Steps(1, 0.05f);
      ASSERT_EQ(InFlight(), 0);
      const auto shots = static_cast<float>(attacks[0]->ShotsFired() - fired);
      // Each hit is in as soon as the frame that fired it ends.
      ASSERT_FLOAT_EQ(mineActors[0]->GetMineProperty().health, health - shots * attacks[0]->CalculateDamage()) << i;
    }
  }
  const std::int64_t shots = attacks[0]->ShotsFired() - fired;
  EXPECT_EQ(shots, 4);
  ASSERT_EQ(static_cast<std::int64_t>(recorder->earned.size()), shots);
  for (const auto& earn : recorder->earned) {
    EXPECT_EQ(earn.laserID, 0);
    EXPECT_FLOAT_EQ(earn.amount, flyingPay);
  }
  // Afterwards shots fly again.
  EXPECT_FALSE(BodiesResting());
  const std::int64_t after = attacks[0]->ShotsFired();
  for (int i = 0; i < 20 && attacks[0]->ShotsFired() == after; ++i) Steps(1, 0.05f);
  EXPECT_EQ(InFlight(), 1);
}

// Played fast, a breaking hit requests no effect from the pool and shows no spray, and a
// block hit without breaking shows its health and the size its hits brought it to once the
// fast play ends.
TEST_F(InstantShotsTest, PlayedFastNothingIsShownUntilItEnds) {
  asset->laserProperty.perAttackDuration = 0.25f;
  OpenFiring(true, 350.0f);  // four shots of 100
  Data().turnSpeedFactor = 1.0f;
  Play();
  qbtest::MineActor& mine = *mineActors[0];
  const std::string label = mine.countText->text;
  {
    Game::FastForwardScope fast(*world);
    Steps(6, 0.05f);
    ASSERT_EQ(attacks[0]->ShotsFired(), 1);
    EXPECT_FALSE(mine.vfx_brokingParticle->isEmitting());
    EXPECT_EQ(mine.countText->text, label);
  }
  EXPECT_FLOAT_EQ(mine.model->transform().LocalScale().x, 250.0f / 350.0f);
  world->Step(0.001f);
  EXPECT_EQ(mine.countText->text, "250");
  {
    Game::FastForwardScope fast(*world);
    Steps(15, 0.05f);
    EXPECT_TRUE(mine._isBroke);
    EXPECT_FALSE(mine.modelCollider->ActiveSelf());
  }
  // This scene's pool has projectiles only: an effect asked for would be an error.
  EXPECT_EQ(console->Count(engine::LogType::Error), 0);
}

// A block still shrinking from a shown hit when a fast play begins ends at the size its
// health gives after the fast play's hits, not at the older size the shrinking was heading for.
TEST_F(InstantShotsTest, AFastPlayOverAShrinkingBlockLeavesItAtItsHealthsSize) {
  asset->laserProperty.perAttackDuration = 2.0f;  // one shot, then none for a while
  OpenFiring(true, 1000.0f);  // shots of 100
  Data().turnSpeedFactor = 1.0f;
  Play();
  qbtest::MineActor& mine = *mineActors[0];
  for (int i = 0; i < 500 && mine.GetMineProperty().health == 1000.0f; ++i) Steps(1, 0.01f);
  ASSERT_FLOAT_EQ(mine.GetMineProperty().health, 900.0f);  // shrinking towards 0.9 for 0.2 s
  {
    Game::FastForwardScope fast(*world);
    mine.TakeDamage(100.0f, 0);
  }
  Steps(30, 0.01f);
  ASSERT_FLOAT_EQ(mine.GetMineProperty().health, 800.0f);
  EXPECT_FLOAT_EQ(mine.model->transform().LocalScale().x, 0.8f);
}

}  // namespace
