#include "game/lasers/ball_actor.h"

#include <gtest/gtest.h>

#include "tests/game/lasers/laser_attack_scene.h"

namespace {

using qbtest::BallActor;
using qbtest::FiringScene;

class BallActorTest : public FiringScene {
 protected:
  // Takes a projectile the way a shot does and launches it from turret 0's muzzle.
  BallActor& Launch(float damage, int laserID) {
    BallActor& ball = *Pool().GetPoolItem<BallActor>(Game::PoolItemTypes::Ball);
    ball.SetCustomPosition(world->Find("Muzzle")->transform());
    ball.InitBall();
    ball.Shoot(damage, laserID);
    return ball;
  }
  engine::Collider& MineCollider(int i) { return *mineActors[static_cast<std::size_t>(i)]->modelCollider->GetComponent<engine::Collider>(); }
};

TEST_F(BallActorTest, ARealShotFliesHitsTheBlockAndPays) {
  // At the frame's fixed step and at a coarse one: the projectile never tunnels.
  for (float step : {0.02f, 0.1f}) {
    asset->laserProperty.perAttackDuration = 100.0f;  // no shot of the cadence's own
    OpenFiring(true, 1000.0f);
    world->time().fixedDeltaTime = step;
    float money = Data().Money();
    Play();
    BallActor& ball = Launch(25.0f, 0);
    EXPECT_FALSE(ball.IsAvailable());
    Steps(30, step);
    ASSERT_EQ(recorder->earned.size(), 1u) << step;
    EXPECT_EQ(recorder->earned[0].laserID, 0);
    EXPECT_FLOAT_EQ(mineActors[0]->GetMineProperty().health, 975.0f);
    EXPECT_TRUE(ball.IsAvailable());
    EXPECT_FALSE(ball.model->ActiveSelf());
    // The turret took the pay-out: 25/1000 of earn 10 times its income factor.
    EXPECT_NEAR(Data().Money() - money, 0.25f * Data().GetIncomeFactor(0), 1e-4) << step;
    // Back under the pool's container, where it touched the block.
    EXPECT_EQ(ball.transform().Parent()->gameObject().Name(), "Pool");
    EXPECT_NEAR(ball.transform().Position().z, mineActors[0]->transform().Position().z - 0.6f, 1.2f);
    Close();
  }
}

TEST_F(BallActorTest, AProjectileHitsOnceEvenWithTwoContactsInOneStep) {
  OpenFiring(true, 1000.0f);
  BallActor& ball = Launch(25.0f, 1);
  ball.OnTriggerEnter(MineCollider(0));
  ball.OnTriggerEnter(MineCollider(1));  // already back in the pool
  EXPECT_EQ(recorder->earned.size(), 1u);
  EXPECT_FLOAT_EQ(mineActors[1]->GetMineProperty().health, 1000.0f);
}

TEST_F(BallActorTest, AContactWithSomethingElseIsIgnored) {
  OpenFiring(true, 1000.0f);
  BallActor& ball = Launch(25.0f, 0);
  engine::GameObject& wall = world->CreateObject("Wall");
  auto& box = wall.AddComponent<engine::BoxCollider>();
  ball.OnTriggerEnter(box);
  EXPECT_FALSE(ball.IsAvailable());
  EXPECT_FLOAT_EQ(ball.Damage(), 25.0f);
  EXPECT_TRUE(recorder->earned.empty());
}

TEST_F(BallActorTest, AMissReturnsAfterItsFlightTimeOrOutsideThePlayArea) {
  OpenFiring();
  BallActor& slow = Launch(1.0f, 0);
  slow.GetComponent<engine::Rigidbody>()->velocity = glm::vec3(0.0f);  // stays in the area
  BallActor& fast = Launch(1.0f, 0);
  fast.GetComponent<engine::Rigidbody>()->velocity = glm::vec3(0.0f, 0.0f, 100.0f);
  Steps(50, 0.02f);  // 1 s: the fast one is 100 m out
  EXPECT_TRUE(fast.IsAvailable());
  EXPECT_FALSE(slow.IsAvailable());
  Steps(160, 0.02f);
  EXPECT_TRUE(slow.IsAvailable());
}

TEST_F(BallActorTest, ThePoolStaysBoundedThroughLongFullFire) {
  // Five turrets at the highest turn-speed factor, all unlocked, stepped at 0.1 s: two shots per
  // turret and frame for 6,000 frames, long past the point where returns match launches (an hour
  // gives the same sizes, but costs minutes under the sanitizers). With a block in front of each
  // muzzle every shot lands within 0.3 s; with none, every shot flies its whole flight time.
  const struct {
    bool mines;
    std::size_t most;
  } cases[] = {{true, 5u * 5u * 2u}, {false, 5u * 42u * 2u}};  // 4 s of flight is 40 frames, plus the frames of launch and return
  for (const auto& c : cases) {
    turretCount = 5;
    asset->laserProperty.perAttackDuration = 1.25f;  // 0.05 s at the factor of 25
    OpenFiring(c.mines, 1e30f);
    Data().turnSpeedFactor = 25.0f;
    for (int id = 1; id < turretCount; ++id) Data().UnlockLaser(id);
    world->time().fixedDeltaTime = 0.1f;
    Play();
    Steps(6000, 0.1f);
    std::size_t size = Pool().Items(Game::PoolItemTypes::Ball).size();
    std::printf("pool size after ten minutes of full fire %s: %zu projectiles, %zu pay-outs\n",
                c.mines ? "at blocks" : "at nothing", size, recorder->earned.size());
    EXPECT_LE(size, c.most);
    if (c.mines) {
      EXPECT_GE(recorder->earned.size(), 5u * 5800u * 2u);
    }
    Close();
  }
}

}  // namespace
