/*
 * Steps a simulated turret scene at chosen frame times and reads back what was fired, through the
 * busy projectiles in the pool and the time the attack parts have accumulated. Scene settings such
 * as the initial pool size, the muzzle's mount and the combo detector are set before OpenFiring,
 * which reads them while it builds; the turn speed factor is set after it, because the data
 * manager belongs to the new world. Play then starts the level and Steps lets time pass.
 */
#include "game/lasers/laser_attack_actor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "game/lasers/laser_movement_actor.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderer.h"
#include "tests/game/lasers/laser_attack_scene.h"

namespace {

using qbtest::FiringScene;

class LaserAttackTest : public FiringScene {};

// The count must depend on the time simulated and not on how it is cut up: 8 frames of 0.25 s and
// 240 frames of 1/120 s are both 2 s, and at 0.125 s a shot both give 16.
TEST_F(LaserAttackTest, FiresEveryShotThatFellDueWhateverTheFrameRate) {
  struct Case {
    float perAttackDuration, turnSpeedFactor, frameTime;
    int frames, shots;
  };
  const Case cases[] = {
      {1.0f, 2.0f, 0.25f, 8, 4},     // interval 0.5: every second frame
      {0.3f, 1.0f, 0.25f, 8, 6},     // the remainder carries over: 2 s hold six intervals of 0.3
      {0.125f, 1.0f, 0.25f, 8, 16},  // two intervals a frame: two shots a frame
      {0.125f, 1.0f, 1.0f / 120.0f, 240, 16},
      {0.3f, 25.0f, 0.25f, 8, 8 * Game::LaserAttackActor::kMaxShotsPerFrame},  // a long frame fires a bounded burst
  };
  for (const Case& c : cases) {
    attacks.clear();
    asset->laserProperty.perAttackDuration = c.perAttackDuration;
    initialBalls = 0;
    OpenFiring();
    Data().turnSpeedFactor = c.turnSpeedFactor;
    Play();
    // Play steps two frames of 1/60 s itself, and an interval of 0.3 / 25 = 0.012 s is over within
    // one of them, so only the growth from here on is counted.
    int before = InFlight();
    Steps(c.frames, c.frameTime);
    EXPECT_EQ(InFlight() - before, c.shots) << c.perAttackDuration << " / " << c.frameTime;
    // Less than one interval may remain, after a capped burst too: shots beyond the cap are
    // dropped, not saved up for the next frame.
    EXPECT_LT(attacks[0]->currentPerAttackDuration, c.perAttackDuration / c.turnSpeedFactor);
    Close();
  }
}

TEST_F(LaserAttackTest, ShotsOfOneFrameLeaveTheWayTheTurretFacedWhenEachFellDue) {
  // The turning part sits on the body. A muzzle on the root would not turn with it, and all three
  // directions would be the same.
  muzzleOnBody = true;
  asset->laserProperty.perAttackDuration = 0.125f;
  // The pool starts empty and gains a projectile with each shot, so the list below is in firing
  // order: index 0 is the first shot, 1 and 2 are those of the long frame.
  initialBalls = 0;
  OpenFiring();
  Data().turnSpeedFactor = 1.0f;
  Play();
  Steps(1, 0.125f);  // the first shot
  ASSERT_EQ(InFlight(), 1);
  Steps(1, 0.25f);  // two more, 0.125 s apart
  std::vector<glm::vec3> directions;
  for (qbtest::BallActor* ball : Balls()) {
    if (!ball->IsAvailable()) directions.push_back(glm::normalize(ball->GetComponent<engine::Rigidbody>()->velocity));
  }
  ASSERT_EQ(directions.size(), 3u);
  auto* turning = world->Find("Laser_0")->GetComponentsInChildren<Game::LaserMovementActor>()[0];
  const float degreesPerSecond = turning->DegreesPerSecond();
  // At zero speed the angle checks below would hold without proving anything.
  ASSERT_GT(degreesPerSecond, 0.0f);
  const glm::vec3 forward = glm::normalize(attacks[0]->laserStartTransform->transform().Forward());
  // The two of the last frame are 0.125 s of turning apart, the later one as far behind the
  // muzzle as the time carried over.
  const auto angle = [](glm::vec3 a, glm::vec3 b) { return glm::degrees(std::acos(std::min(1.0f, glm::dot(a, b)))); };
  EXPECT_NEAR(angle(directions[1], directions[2]), degreesPerSecond * 0.125f, 0.05f);
  EXPECT_NEAR(angle(directions[2], forward), degreesPerSecond * attacks[0]->currentPerAttackDuration, 0.05f);
  // The angles above have no sign. The cross product points along Up when the second shot is
  // turned the positive way from the first, so its product with the speed confirms which of the
  // two left earlier.
  EXPECT_GT(glm::dot(glm::cross(directions[1], directions[2]), turning->transform().Up()) * degreesPerSecond, 0.0f);
}

TEST_F(LaserAttackTest, NothingFiresBeforePlayWhileTheMenuIsOpenOrWhenLocked) {
  asset->laserProperty.perAttackDuration = 0.3f;
  OpenFiring();
  Data().turnSpeedFactor = 1.0f;
  Steps(10, 0.1f);
  EXPECT_EQ(InFlight(), 0);  // the level has not started

  Play();
  Steps(2, 0.1f);
  float held = attacks[0]->currentPerAttackDuration;
  Vellmark::Managers::GameManager::Instance()->_Bus().Publish("UpgradeMenuState", {true});
  int shots = InFlight();
  // One second passes here, enough for three shots at 0.3 s each if the menu did not hold the
  // time.
  Steps(10, 0.1f);
  EXPECT_EQ(InFlight(), shots);
  EXPECT_FLOAT_EQ(attacks[0]->currentPerAttackDuration, held);  // the menu keeps the time
  Vellmark::Managers::GameManager::Instance()->_Bus().Publish("UpgradeMenuState", {false});
  Steps(1, 0.1f);
  EXPECT_EQ(InFlight(), shots + 1);  // 0.2 held + 0.1 reaches 0.3 at once

  // Turrets 1 and 2 are locked: their time never moves.
  EXPECT_EQ(attacks[1]->currentPerAttackDuration, 0.0f);
  EXPECT_EQ(attacks[2]->currentPerAttackDuration, 0.0f);
}

TEST_F(LaserAttackTest, DamageGrowsWithPowerAndComboWithoutOverflow) {
  withCombo = false;
  OpenFiring();
  // No detector announced yet: no combo.
  EXPECT_EQ(attacks[0]->ComboController(), nullptr);
  EXPECT_FLOAT_EQ(attacks[0]->CalculateDamage(), 100.0f);
  Close();

  // The detector is added only while the scene is built, so the scene has to be opened again.
  withCombo = true;
  OpenFiring();
  Game::DamageCombo* combo = attacks[0]->ComboController();
  ASSERT_NE(combo, nullptr);
  const struct {
    int comboCount;
    float damage;
  } cases[] = {{0, 100.0f}, {2, 300.0f}, {std::numeric_limits<int>::max(), 100.0f + 100.0f * 2147483647.0f}};
  // Every combo step adds the base damage once more: 100 + 100 * 2 = 300. At the largest int,
  // adding one to the count as an integer would overflow, so the expected value is worked out in
  // floats.
  for (const auto& c : cases) {
    combo->SetComboCount(c.comboCount);
    EXPECT_FLOAT_EQ(attacks[0]->CalculateDamage(), c.damage) << c.comboCount;
  }
  // The shot carries it.
  combo->SetComboCount(2);
  Play();
  Steps(1, 0.35f);
  for (qbtest::BallActor* ball : Balls()) {
    if (!ball->IsAvailable()) {
      EXPECT_FLOAT_EQ(ball->Damage(), 300.0f);
    }
  }
  // Without a busy projectile the loop above would have compared nothing.
  EXPECT_GT(InFlight(), 0);
}

TEST_F(LaserAttackTest, AShotWithNoProjectileEntryIsSkipped) {
  noBallEntry = true;
  OpenFiring();
  Play();
  Steps(3, 0.35f);
  EXPECT_TRUE(console->Contains(engine::LogType::Error, "no entry for PoolItemType Ball"));
  // Three steps add 1.05 s, so a smaller remainder shows that a skipped shot still uses up its
  // interval.
  EXPECT_LT(attacks[0]->currentPerAttackDuration, 0.35f);  // the cadence went on
}

TEST_F(LaserAttackTest, TheBeamHasItsOwnColourAndCollapsesAfterEachMenuChange) {
  OpenFiring();
  for (std::size_t i = 0; i < attacks.size(); ++i) {
    auto& line = *world->Find(fmt::format("Laser_{}", i))->GetComponentsInChildren<engine::LineRenderer>()[0];
    EXPECT_EQ(attacks[i]->LineRendererMaterial(), &line.material(0));
  }
  attacks[0]->LaunchUpgrade(2);
  EXPECT_EQ(attacks[0]->LaserColorIndex(), 2);
  EXPECT_EQ(attacks[0]->LineRendererMaterial()->color, colors[2]);
  EXPECT_NE(attacks[1]->LineRendererMaterial()->color, colors[2]);  // the others keep theirs
  // The tint went to the line's own material; had it reached the shared one, every beam would have
  // changed colour.
  EXPECT_EQ(shared->color, engine::Color::White());

  auto& line = *world->Find("Laser_0")->GetComponentsInChildren<engine::LineRenderer>()[0];
  auto& game = Vellmark::Managers::GameManager::Instance()->_Bus();
  // Both opening and closing the menu must collapse the beam, so its ends are moved away from zero
  // each time. They still stand after 0.08 s and are at zero after 0.12 s, which puts the delay
  // between the two.
  for (bool open : {true, false}) {
    line.SetPosition(0, {1, 2, 3});
    line.SetPosition(1, {4, 5, 6});
    game.Publish("UpgradeMenuState", {open});
    Steps(4, 0.02f);  // 0.08 s
    EXPECT_EQ(line.GetPosition(1), glm::vec3(4, 5, 6)) << open;
    Steps(2, 0.02f);
    EXPECT_EQ(line.GetPosition(0), glm::vec3(0.0f)) << open;
    EXPECT_EQ(line.GetPosition(1), glm::vec3(0.0f)) << open;
  }
}

}  // namespace
