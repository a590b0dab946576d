#include "game/mines/mine_actor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/text/number_format.h"
#include "tests/game/mines/mine_fixture.h"

namespace {

using qbtest::MineField;
using qbtest::MineKind;

class MineActorTest : public ::testing::Test {
 protected:
  qbtest::TempDir temp{"qb_mine_actor"};
  MineField field{temp.path()};
};

TEST_F(MineActorTest, HitsPayAndBreakByTheTable) {
  struct Case {
    float health, damage;
    float remaining;
    const char* label;
    float scale;  // of the model once its tween has run
    float paid;
    bool broken;
    float sizeMin, sizeMax;  // of the hit effect
  };
  // Kind: health 100, earn 10, ideal damage 50, income factor 2 for the selected turret.
  const Case cases[] = {
      {100, 25, 75, "75", 0.75f, 5.0f, false, 0.4f, 0.5f},
      {100, 80, 20, "20", 0.3f, 16.0f, false, 0.8f, 1.0f},  // ratio 0.2 held at 0.3; k 1.6 held at 1
      {100, 1, 99, "99", 0.99f, 0.2f, false, 0.08f, 0.1f},  // k 0.02 held at 0.1
      {10, 25, -15, "-15", 1.0f, 0.0f, true, 1.0f, 1.0f},   // the breaking hit shows the negative rest, pays 0
      {100, 200, -100, "-100", 1.0f, 0.0f, true, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    auto kind = MineKind(100, 10, 50);
    field.Launch({0, 0}, kind, {2.0f});
    auto& mine = *field.mines[0];
    const_cast<Game::MineProperty&>(mine.GetMineProperty()).health = c.health;
    EXPECT_EQ(mine.TakeDamage(c.damage, 0), c.broken) << c.damage;
    field.Frames(20);
    EXPECT_FLOAT_EQ(mine.GetMineProperty().health, c.remaining);
    EXPECT_EQ(mine.countText->text, c.label);
    EXPECT_NEAR(mine.model->transform().LocalScale().x, c.scale, 1e-4) << c.health << " " << c.damage;
    ASSERT_EQ(field.recorder->earned.size(), 1u);
    EXPECT_NEAR(field.recorder->earned[0].amount, c.paid, 1e-5);
    EXPECT_EQ(mine._isBroke, c.broken);
    EXPECT_FLOAT_EQ(mine.vfx_brokingParticle->startSizeMin, c.sizeMin);
    EXPECT_FLOAT_EQ(mine.vfx_brokingParticle->startSizeMax, c.sizeMax);
    EXPECT_EQ(field.Hidden(mine), c.broken);
  }
}

// Each hit pays its share of the full health, however damaged the block already is; over
// its life a block pays what its hits before the breaking one took.
TEST_F(MineActorTest, EveryHitOfABlocksLifePaysItsShareOfTheFullHealth) {
  field.Launch({0}, MineKind(100, 10, 50), {2.0f});
  auto& mine = *field.mines[0];
  struct Hit {
    float damage, remaining, paid;
    bool broken;
  };
  const Hit hits[] = {{30, 70, 6, false}, {30, 40, 6, false}, {25, 15, 5, false}, {10, 5, 2, false}, {30, -25, 0, true}};
  for (std::size_t i = 0; i < std::size(hits); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(mine.TakeDamage(hits[i].damage, 0), hits[i].broken);
    EXPECT_FLOAT_EQ(mine.GetMineProperty().health, hits[i].remaining);
    ASSERT_EQ(field.recorder->earned.size(), i + 1);
    EXPECT_NEAR(field.recorder->earned[i].amount, hits[i].paid, 1e-5);
  }
  field.Frames(20);
  EXPECT_TRUE(field.Hidden(mine));
}

TEST_F(MineActorTest, ABrokenMinePaysAndPushesNothing) {
  field.Launch({0, 0}, MineKind(100, 10, 50));
  auto& mine = *field.mines[0];
  EXPECT_TRUE(mine.TakeDamage(150, 0));
  EXPECT_TRUE(mine.TakeDamage(10, 0));
  EXPECT_EQ(field.recorder->earned.size(), 1u);
  EXPECT_FLOAT_EQ(mine.GetMineProperty().health, -50);
}

TEST_F(MineActorTest, PayOutUsesTheFiringTurretsIncomeWhicheverTurretIsSelected) {
  // Turret 0 is selected (factor 2); turret 1 (factor 5) fires, then turret 0.
  field.Launch({0}, MineKind(100, 10, 50), {2.0f, 5.0f});
  field.mines[0]->TakeDamage(25, 1);
  field.mines[0]->TakeDamage(25, 0);
  ASSERT_EQ(field.recorder->earned.size(), 2u);
  EXPECT_FLOAT_EQ(field.recorder->earned[0].amount, 12.5f);
  EXPECT_EQ(field.recorder->earned[0].laserID, 1);
  EXPECT_FLOAT_EQ(field.recorder->earned[1].amount, 5.0f);
  EXPECT_EQ(field.recorder->earned[1].laserID, 0);
}

TEST_F(MineActorTest, ExtremeValuesNeitherOverflowNorPayANonFiniteAmount) {
  // A pay-out past the float range pays 0 with an error line.
  field.Launch({0}, MineKind(100, 3e38f, 50), {10.0f});
  auto& mine = *field.mines[0];
  EXPECT_FALSE(mine.TakeDamage(50, 0));
  ASSERT_EQ(field.recorder->earned.size(), 1u);
  EXPECT_EQ(field.recorder->earned[0].amount, 0.0f);
  EXPECT_TRUE(field.console->Contains(engine::LogType::Error, "not finite"));

  // A health past the int range shows the largest int, not an undefined conversion.
  field.Launch({0}, MineKind(1e12f, 10, 50));
  EXPECT_EQ(field.mines[0]->countText->text, engine::WithSuffix(std::numeric_limits<int>::max()));
  field.mines[0]->TakeDamage(std::numeric_limits<float>::infinity(), 0);
  EXPECT_TRUE(field.mines[0]->_isBroke);
  field.Frames(1);  // the label is written by the next Update
  EXPECT_EQ(field.mines[0]->countText->text, engine::WithSuffix(std::numeric_limits<int>::min()));
}

TEST_F(MineActorTest, TheEffectSpraysUntilAFifthOfASecondAfterTheLastHit) {
  field.Launch({0}, MineKind(1000, 10, 50));
  auto& mine = *field.mines[0];
  auto& effect = *mine.vfx_brokingParticle;
  for (int i = 0; i < 5; ++i) {
    mine.TakeDamage(1, 0);
    EXPECT_TRUE(mine.IsUnderAttacking());
    EXPECT_EQ(effect.emissionRateMultiplier, 20.0f);
    field.Frames(1, 0.1f);
    EXPECT_TRUE(mine.IsUnderAttacking()) << i;
  }
  field.Frames(1, 0.05f);
  EXPECT_TRUE(mine.IsUnderAttacking());
  field.Frames(1, 0.06f);
  EXPECT_FALSE(mine.IsUnderAttacking());
  EXPECT_EQ(effect.emissionRateMultiplier, 0.0f);
}

}  // namespace
