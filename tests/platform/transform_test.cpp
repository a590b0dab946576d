#include "platform/transform.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "platform/world.h"
#include "tests/support/expect_near.h"

namespace engine {
namespace {

constexpr float kEps = 1e-4f;

using qbtest::ExpectNear;

// Same rotation (q and -q are one rotation).
void ExpectSameRotation(glm::quat actual, glm::quat expected) {
  EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, kEps);
}

glm::quat Degrees(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

// A rotated, moved, non-uniformly scaled parent under a rotated grandparent.
class TransformTest : public ::testing::Test {
 protected:
  TransformTest()
      : grand(world.CreateObject("Grand").transform()),
        parent(world.CreateObject("Parent", &grand).transform()),
        item(world.CreateObject("Item").transform()) {
    grand.SetLocalPosition({1, 2, 3});
    grand.SetLocalRotation(Degrees(30, {0, 1, 0}));
    parent.SetLocalPosition({-2, 0.5f, 4});
    parent.SetLocalRotation(Degrees(45, {1, 0, 1}));
    parent.SetLocalScale({2, 3, 0.5f});
    item.SetPositionAndRotation({5, -1, 2}, Degrees(70, {0.3f, 1, 0}));
  }
  World world;
  Transform& grand;
  Transform& parent;
  Transform& item;
};

TEST_F(TransformTest, ReparentKeepsWorldPoseOrLocalPose) {
  glm::vec3 position = item.Position();
  glm::quat rotation = item.Rotation();
  item.SetParent(&parent);
  ExpectNear(item.Position(), position);
  ExpectSameRotation(item.Rotation(), rotation);
  ExpectNear(item.LossyScale(), {1, 1, 1});
  EXPECT_EQ(parent.Children().front(), &item);

  glm::vec3 local = item.LocalPosition();
  item.SetParent(&grand, false);
  ExpectNear(item.LocalPosition(), local);
  ExpectNear(item.Position(), grand.TransformPoint(local));

  item.SetParent(nullptr);
  ExpectNear(item.Position(), grand.TransformPoint(local));
  EXPECT_TRUE(grand.Children().size() == 1 && grand.Children().front() == &parent);
}

TEST_F(TransformTest, ReparentUnderOwnDescendantIsRefused) {
  grand.SetParent(&parent);
  EXPECT_EQ(grand.Parent(), nullptr);
  EXPECT_EQ(parent.Parent(), &grand);
}

TEST_F(TransformTest, PointsRoundTripAndAgreeWithTheMatrix) {
  item.SetParent(&parent);
  item.SetLocalScale({0.5f, 1.5f, 2});
  for (glm::vec3 p : {glm::vec3(0), glm::vec3(1, -2, 3), glm::vec3(-0.25f, 7, 0.5f)}) {
    glm::vec3 world = item.TransformPoint(p);
    ExpectNear(world, glm::vec3(item.LocalToWorldMatrix() * glm::vec4(p, 1)));
    ExpectNear(item.InverseTransformPoint(world), p);
    ExpectNear(glm::vec3(item.WorldToLocalMatrix() * glm::vec4(world, 1)), p);
  }
  ExpectNear(item.TransformPoint({0, 0, 0}), item.Position());
}

// The matrix, kept once worked out, follows every change to this level or one above it, to
// the bit of a fresh product of the local poses.
TEST_F(TransformTest, TheKeptMatrixFollowsEveryChangeAboveOrHere) {
  item.SetParent(&parent);
  std::function<glm::mat4(const Transform&)> fresh = [&](const Transform& t) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
                      glm::scale(glm::mat4(1.0f), t.LocalScale());
    return t.Parent() ? fresh(*t.Parent()) * local : local;
  };
  Transform& other = world.CreateObject("Other").transform();
  other.SetLocalPosition({0, 4, 0});
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"grand moves", [&] { grand.SetLocalPosition({3, 1, -2}); }},
      {"grand turns", [&] { grand.Rotate({0, 0, 1}, 25, Space::Self); }},
      {"parent scales", [&] { parent.SetLocalScale({1, 2, 4}); }},
      {"parent set by world pose", [&] { parent.SetPositionAndRotation({1, 1, 1}, Degrees(10, {1, 0, 0})); }},
      {"item moves by", [&] { item._MoveBy({0.5f, 0, 0}); }},
      {"item looks", [&] { item.LookAt({9, 9, 9}); }},
      {"item re-parented, pose kept", [&] { item.SetParent(&other); }},
      {"new parent moves", [&] { other.SetPosition({-1, -1, -1}); }},
      {"item re-parented, local kept", [&] { item.SetParent(&grand, false); }},
      {"item freed", [&] { item.SetParent(nullptr); }},
  };
  for (const auto& [what, change] : changes) {
    (void)item.LocalToWorldMatrix();
    change();
    const glm::mat4 kept = item.LocalToWorldMatrix(), expected = fresh(item);
    EXPECT_EQ(std::memcmp(&kept, &expected, sizeof kept), 0) << what;
  }
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTargetWithUpKeptUp) {
  item.SetParent(&parent);  // under a rotated parent, so world and local rotation differ
  glm::vec3 target{-3, 4, 10};
  item.LookAt(target);
  ExpectNear(item.Forward(), glm::normalize(target - item.Position()));
  EXPECT_NEAR(glm::dot(item.Right(), glm::vec3(0, 1, 0)), 0.0f, kEps);  // no roll
  EXPECT_GT(item.Up().y, 0.0f);

  // Straight up: the up hint is useless, but the result must still be a rotation.
  item.LookAt(item.Position() + glm::vec3(0, 5, 0));
  ExpectNear(item.Forward(), {0, 1, 0});
  EXPECT_NEAR(glm::length(item.Rotation()), 1.0f, kEps);
}

TEST_F(TransformTest, RotateAboutOwnAxisOrWorldAxis) {
  item.SetParent(&parent);
  glm::quat before = item.Rotation();
  glm::vec3 ownRight = item.Right();
  item.Rotate({1, 0, 0}, 90.0f);  // about its own x axis, wherever that points in the world
  ExpectSameRotation(item.Rotation(), Degrees(90, ownRight) * before);
  ExpectNear(item.Right(), ownRight);

  glm::quat middle = item.Rotation();
  item.Rotate({0, 0, 1}, -40.0f, Space::World);
  ExpectSameRotation(item.Rotation(), Degrees(-40, {0, 0, 1}) * middle);
}

// The short cuts (divisions by one skipped, unturned unscaled levels passed by their position
// alone, plain parents unmoved, unturned and unscaled) must give exactly the bits the general
// formulas give: replays depend on every bit.
glm::vec3 GeneralTransformPoint(const Transform& t, glm::vec3 local) {
  const glm::vec3 p = t.LocalPosition() + t.LocalRotation() * (t.LocalScale() * local);
  return t.Parent() ? GeneralTransformPoint(*t.Parent(), p) : p;
}
glm::vec3 GeneralInverseTransformPoint(const Transform& t, glm::vec3 world) {
  const glm::vec3 p = t.Parent() ? GeneralInverseTransformPoint(*t.Parent(), world) : world;
  return (glm::inverse(t.LocalRotation()) * (p - t.LocalPosition())) / t.LocalScale();
}
void ExpectSameBits(glm::vec3 actual, glm::vec3 expected) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(actual[i]), std::bit_cast<std::uint32_t>(expected[i]))
        << "axis " << i << ": " << actual[i] << " vs " << expected[i];
  }
}

TEST(TransformBitsTest, PlainParentsAndRestingBodiesChangeNoBit) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  World world;
  // A plain root, a plain child of it, a moved one and a turned one below.
  Transform& root = world.CreateObject("Root").transform();
  Transform& plain = world.CreateObject("Plain", &root).transform();
  Transform& moved = world.CreateObject("Moved", &plain).transform();
  moved.SetLocalPosition({0, 0, 0.95f});
  Transform& turned = world.CreateObject("Turned", &root).transform();
  turned.SetLocalRotation(Degrees(13, {0, 1, 0}));
  Transform& negativeZero = world.CreateObject("NegativeZero").transform();
  negativeZero.SetLocalPosition({-0.0f, 0.0f, -0.0f});
  Transform& negativeAxis = world.CreateObject("NegativeAxis").transform();
  negativeAxis.SetLocalRotation(glm::quat(1.0f, -0.0f, 0.0f, 0.0f));
  // Unturned and unscaled but moved, at several places in a chain with a turned level.
  Transform& movedUnderTurned = world.CreateObject("MovedUnderTurned", &turned).transform();
  movedUnderTurned.SetLocalPosition({-32.0f, 0.0f, 1e-3f});
  Transform& turnedUnderMoved = world.CreateObject("TurnedUnderMoved", &moved).transform();
  turnedUnderMoved.SetLocalRotation(Degrees(-71, {0.3f, 1, 0}));
  Transform& muzzle = world.CreateObject("Muzzle", &turnedUnderMoved).transform();
  muzzle.SetLocalPosition({0, 0, 0.95f});
  Transform& fullTurn = world.CreateObject("FullTurn", &moved).transform();
  fullTurn.SetLocalRotation(glm::quat(-1.0f, 0.0f, -0.0f, 0.0f));
  Transform& scaled = world.CreateObject("Scaled", &moved).transform();
  scaled.SetLocalScale({1.0f, 2.0f, 1.0f});
  const std::vector<glm::vec3> points = {
      {1.5f, -2.25f, 3.0f}, {0.0f, 1.0f, 2.0f}, {-0.0f, -0.0f, 5.0f}, {0.0f, -0.0f, 0.0f}, {-0.0f, 3.0f, -0.0f},
      {kInf, 1.0f, 2.0f},   {1.0f, std::nanf(""), 2.0f}, {1e-40f, -3e38f, 7.0f}, {-31.999f, 1e-7f, 0.95f},
      {3e-8f, -2e-8f, 0.001f}};
  for (Transform* parent : {&root, &plain, &moved, &turned, &negativeZero, &negativeAxis, &movedUnderTurned,
                            &turnedUnderMoved, &muzzle, &fullTurn, &scaled}) {
    Transform& item = world.CreateObject("Item", parent).transform();
    for (glm::vec3 p : points) {
      SCOPED_TRACE(testing::Message() << parent->gameObject().Name() << " " << p.x << "," << p.y << "," << p.z);
      ExpectSameBits(parent->TransformPoint(p), GeneralTransformPoint(*parent, p));
      ExpectSameBits(parent->InverseTransformPoint(p), GeneralInverseTransformPoint(*parent, p));
      // Set, then read back: the known position must be the one a walk would find.
      item.SetPosition(p);
      ExpectSameBits(item.LocalPosition(), GeneralInverseTransformPoint(*parent, p));
      ExpectSameBits(item.Position(), GeneralTransformPoint(*parent, item.LocalPosition()));
      // A move by nothing, or by something, ends where Set(Position() + offset) would, from
      // the point set in the world or in the parent's space.
      for (glm::vec3 start : {item.LocalPosition(), p}) {
        for (glm::vec3 offset : {glm::vec3(0.0f), glm::vec3(-0.0f), glm::vec3(0.25f, 0.0f, -1.0f)}) {
          item.SetLocalPosition(start);
          const glm::vec3 expected = GeneralInverseTransformPoint(*parent, GeneralTransformPoint(*parent, start) + offset);
          item._MoveBy(offset);
          ExpectSameBits(item.LocalPosition(), expected);
          ExpectSameBits(item.Position(), GeneralTransformPoint(*parent, item.LocalPosition()));
        }
      }
    }
  }
}

}  // namespace
}  // namespace engine
