/*
 * Checks the sphere cast against a box first, then the grid of blocks that answers the same
 * question for many boxes. The cast is compared with distances worked out by hand and with a slow
 * walk along the line. The grid test then uses that cast on every block as its reference, so a
 * fault in the cast should be looked for in the first two tests.
 */
#include "game/mines/mine_ray_index.h"

#include <gtest/gtest.h>

#include <random>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/collider.h"
#include "tests/game/mines/mine_fixture.h"

namespace {

using Game::Scripts::Actors::Mine::MineRayIndex;
using Game::Scripts::Actors::Mine::SphereCastBox;
using qbtest::MineActor;

// Distance from a point to a turned box, 0 inside it. The conjugate undoes the rotation, which
// needs a unit quaternion; abs then folds the point into one corner, and negative components,
// where the point lies within the box's extent, are dropped. For half 0.5, the local point (0.6,
// 0.6, 0) gives (0.1, 0.1, 0), about 0.141.
float DistanceToBox(glm::vec3 point, glm::vec3 centre, glm::quat rotation, glm::vec3 half) {
  const glm::vec3 outside = glm::abs(glm::conjugate(rotation) * (point - centre)) - half;
  return glm::length(glm::max(outside, glm::vec3(0.0f)));
}

TEST(SphereCast, MeetsTheBoxWhereTheSphereFirstTouchesIt) {
  const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::quat turned = glm::angleAxis(glm::radians(45.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::vec3 half(0.5f);
  const glm::vec3 ahead(0.0f, 0.0f, 1.0f);
  // The radius is 0.15 and the box reaches 0.5 from the origin. Head on, the centre stops at z =
  // -0.65, 2.35 from the start. At the corner it is 0.1 off in x and y, leaving sqrt(0.0225 -
  // 0.02) = 0.05 in z, so it stops at -0.55 after 2.45. With 0.12 off in both, the gap is about
  // 0.17 and the sphere passes.
  const struct {
    const char* what;
    glm::vec3 origin, direction;
    float length;
    glm::quat rotation;
    std::optional<float> expected;
  } cases[] = {
      {"head on", {0.0f, 0.0f, -3.0f}, ahead, 10.0f, none, 2.35f},
      {"passing beside, farther than the radius", {0.66f, 0.0f, -3.0f}, ahead, 10.0f, none, std::nullopt},
      // Inside the box grown by the radius, but only the rounded corner is met, later.
      {"at a corner", {0.6f, 0.6f, -3.0f}, ahead, 10.0f, none, 2.45f},
      {"beside a rounded edge", {0.62f, 0.62f, -3.0f}, ahead, 10.0f, none, std::nullopt},
      {"from inside", {0.0f, 0.2f, 0.0f}, ahead, 10.0f, none, 0.0f},
      {"going away", {0.0f, 0.0f, -3.0f}, -ahead, 10.0f, none, std::nullopt},
      {"out of reach", {0.0f, 0.0f, -3.0f}, ahead, 2.3f, none, std::nullopt},
      {"a turned box's edge", {0.0f, 0.0f, -3.0f}, ahead, 10.0f, turned, 3.0f - std::sqrt(0.5f) - 0.15f},
  };
  for (const auto& c : cases) {
    const std::optional<float> t = SphereCastBox(c.origin, c.direction, 0.15f, c.length, glm::vec3(0.0f), c.rotation, half);
    // An assertion, because the expected value is read below only on the strength of both
    // agreeing.
    ASSERT_EQ(t.has_value(), c.expected.has_value()) << c.what;
    if (t) {
      EXPECT_NEAR(*t, *c.expected, 1e-4f) << c.what;
    }
  }
}

// Against a walk along the line in small steps, for boxes of any turn and size.
TEST(SphereCast, AgreesWithWalkingTheLine) {
  std::mt19937 random(5);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  constexpr float kRadius = 0.15f, kLength = 6.0f, kStep = 1e-3f;
  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    // Half sizes run from 0.3 to 0.55 on each axis.
    const glm::vec3 half = glm::vec3(0.3f) + 0.25f * glm::abs(glm::vec3(unit(random), unit(random), unit(random)));
    const glm::quat rotation = glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random)));
    const glm::vec3 origin = 3.0f * glm::vec3(unit(random), unit(random), unit(random));
    // Aimed near the box, so that most pass close by it.
    const glm::vec3 aim = 0.9f * glm::vec3(unit(random), unit(random), unit(random));
    const glm::vec3 direction = glm::normalize(aim - origin);
    const std::optional<float> t = SphereCastBox(origin, direction, kRadius, kLength, glm::vec3(0.0f), rotation, half);
    const auto distanceAt = [&](float s) { return DistanceToBox(origin + direction * s, glm::vec3(0.0f), rotation, half); };
    // A reported miss is walked over the full length, so a contact the cast overlooked shows up.
    const float end = t ? *t : kLength;
    // Catches an answer that is too late: before the reported contact the sphere must stay clear
    // of the box. A start already touching gives 0 and skips the walk.
    for (float s = 0.0f; s < end - kStep; s += kStep) ASSERT_GT(distanceAt(s), kRadius - 1e-3f) << i << " at " << s;
    if (t) {
      ++hits;
      // Catches an answer that is too early: at the reported distance the sphere must really
      // touch.
      EXPECT_LE(distanceAt(*t), kRadius + 1e-3f) << i;
    }
  }
  // Keeps the test from passing on misses alone.
  EXPECT_GT(hits, 100);
}

// The grid finds what testing every block would: the nearest one still standing.
TEST(MineRayIndex, FindsTheNearestStandingBlockAsTestingEveryBlockWould) {
  qbtest::TempDir temp{"qb_ray_index"};
  qbtest::MineField field(temp.path());
  field.Launch(std::vector<int>(60, 0), qbtest::MineKind(100.0f, 10.0f, 50.0f));
  std::mt19937 random(3);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::vector<engine::Ref<MineActor>> list;
  for (std::size_t i = 0; i < field.mines.size(); ++i) {
    MineActor& mine = *field.mines[i];
    // A ring with gaps narrower than the shot, and a few turned or larger blocks.
    const float angle = static_cast<float>(i) * 0.21f;
    // Three rings, at 2.5, 3.6 and 4.7, filled in turn; 60 steps of 0.21 rad go round about twice.
    const float ring = 2.5f + 1.1f * static_cast<float>(i % 3);
    mine.transform().SetPosition({ring * std::cos(angle), 0.3f * unit(random), ring * std::sin(angle)});
    if (i % 7 == 0) mine.transform().SetRotation(glm::angleAxis(unit(random), glm::vec3(0.0f, 1.0f, 0.0f)));
    auto& box = mine.modelCollider->AddComponent<engine::BoxCollider>();
    box.size = glm::vec3(i % 11 == 0 ? 1.6f : 0.9f);
    list.emplace_back(mine);
  }
  MineRayIndex index;
  // The radius is fixed here, as FirstTouched takes none; it must equal the 0.15 used in
  // `everyBlock`. The blocks are placed before this call and do not move afterwards.
  index.Build(list, 0.15f);
  ASSERT_EQ(index.BoxCount(), list.size());
  EXPECT_TRUE(index.BuiltFrom(list));

  const auto everyBlock = [&](glm::vec3 origin, glm::vec3 direction, float length) {
    MineActor* best = nullptr;
    // Beyond the longest possible hit, so the first one found always replaces it.
    float bestT = length + 1.0f;
    for (MineActor* mine : field.mines) {
      const auto& box = *mine->modelCollider->GetComponent<engine::BoxCollider>();
      // Looking at the collider alone is enough, because every mine marked broken below is hidden
      // as well.
      if (!box.IsActiveAndEnabled()) continue;
      const engine::Transform& t = box.transform();
      // `size` is the full edge, while the cast takes half of it.
      std::optional<float> hit = SphereCastBox(origin, direction, 0.15f, length, t.Position(), t.Rotation(), box.size * 0.5f);
      if (hit && *hit < bestT) {
        bestT = *hit;
        best = mine;
      }
    }
    return best;
  };
  // The index is built once for all three rounds, so hiding, breaking and showing must take effect
  // without a new Build.
  for (int round = 0; round < 3; ++round) {
    if (round == 1) {
      // Broken blocks are passed through, and so are hidden ones.
      for (std::size_t i = 0; i < field.mines.size(); i += 3) {
        field.mines[i]->modelCollider->SetActive(false);
        // Of the hidden multiples of 3, the even ones (0, 6, 12) are also broken; the odd ones (3,
        // 9, 15) are only hidden, and just those are shown again in round 2.
        if (i % 2 == 0) field.mines[i]->_isBroke = true;
      }
    }
    if (round == 2) {
      // A hidden block that is not broken is met again once shown.
      for (std::size_t i = 3; i < field.mines.size(); i += 6) field.mines[i]->modelCollider->SetActive(true);
    }
    int found = 0;
    for (int i = 0; i < 600; ++i) {
      const glm::vec3 origin(unit(random) * 2.0f, 1.0f + unit(random), unit(random) * 2.0f);
      // Before normalising, y lies between -0.6 and 0, so rays starting above the blocks slope
      // down towards them.
      const glm::vec3 direction = glm::normalize(glm::vec3(unit(random), -0.3f + 0.3f * unit(random), unit(random)));
      MineActor* expected = everyBlock(origin, direction, 7.0f);
      EXPECT_EQ(index.FirstTouched(origin, direction, 7.0f), expected) << round << ": ray " << i;
      found += expected != nullptr;
    }
    // At least a third of the rays must hit, or agreement would mostly mean that both found
    // nothing.
    EXPECT_GT(found, 200) << round;
  }
  // A list of other mines, or one shorter, is not the one built from.
  std::vector<engine::Ref<MineActor>> shorter(list.begin(), list.end() - 1);
  // The remaining entries are the same mines in the same order, so only the length tells the lists
  // apart.
  EXPECT_FALSE(index.BuiltFrom(shorter));
}

}  // namespace
