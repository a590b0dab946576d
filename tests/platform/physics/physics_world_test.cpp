#include "platform/physics/physics_world.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/float_bits.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/trigger_listener.h"
#include "platform/render/camera.h"
#include "platform/world.h"
#include "tests/support/expect_near.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using Log = std::vector<std::string>;

// Logs "object.Enter(other)" / "object.Exit(other)"; can run an action on enter.
class Recorder : public Component, public TriggerListener {
 public:
  Log* log = nullptr;
  std::function<void(Collider&)> onEnter;
  void OnTriggerEnter(Collider& other) override {
    log->push_back(gameObject().Name() + ".Enter(" + other.gameObject().Name() + ")");
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(Collider& other) override {
    log->push_back(gameObject().Name() + ".Exit(" + other.gameObject().Name() + ")");
  }
};

struct Scene {
  World world;
  Log log;
  PhysicsWorld& physics = world.Service<PhysicsWorld>();

  BoxCollider& Block(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f)) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<Recorder>().log = &log;
    auto& box = go.AddComponent<BoxCollider>();
    box.size = size;
    return box;
  }
  // A trigger sphere with a gravity-free body, like a turret's shot.
  Rigidbody& Shot(const std::string& name, glm::vec3 position, float radius = 0.1f) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<Recorder>().log = &log;
    auto& body = go.AddComponent<Rigidbody>();
    body.useGravity = false;
    auto& sphere = go.AddComponent<SphereCollider>();
    sphere.radius = radius;
    sphere.isTrigger = true;
    return body;
  }
};

TEST(PhysicsWorldTest, AShotCrossingTwoBlocksInOneStepHearsTheNearerFirst) {
  // The farther block is made first, so slot order alone would deliver it first.
  const glm::vec3 nearPositions[] = {
      {0.0f, 0.0f, 2.0f},    // in line: entered through a face
      {0.55f, 0.55f, 2.0f},  // grazed: entered through an edge
  };
  for (glm::vec3 nearPosition : nearPositions) {
    Scene s;
    s.Block("far", {0, 0, 4});
    s.Block("near", nearPosition);
    Rigidbody& shot = s.Shot("shot", {0, 0, 0});
    s.physics.Simulate(0.0f);
    shot.velocity = {0.0f, 0.0f, 60.0f};
    s.physics.Simulate(0.1f);  // 6 m in one step, through both
    EXPECT_THAT(s.log, ElementsAre("shot.Enter(near)", "near.Enter(shot)", "shot.Enter(far)", "far.Enter(shot)"))
        << nearPosition.x;
  }
}

TEST(PhysicsWorldTest, ImpulseAlongForwardFliesIntoABlockAndBothSidesHearEnterThenExit) {
  Scene s;
  s.Block("block", {0, 0, 5});
  Rigidbody& shot = s.Shot("shot", {0, 0, 0});
  shot.mass = 2.0f;
  shot.transform().LookAt({0, 0, 1});
  shot.AddForce(shot.transform().Forward() * 11.25f, ForceMode::Impulse);
  qbtest::ExpectNear(shot.velocity, {0, 0, 5.625f});

  s.world.Step(0.0f);
  for (int i = 0; i < 40 && s.log.empty(); ++i) s.world.Step(s.world.time().fixedDeltaTime);
  EXPECT_THAT(s.log, ElementsAre("shot.Enter(block)", "block.Enter(shot)"));
  EXPECT_EQ(s.physics.ContactCount(), 1u);
  // Entered once its front reached the face at z = 4.5.
  EXPECT_NEAR(shot.transform().Position().z, 4.4f, 0.12f);

  s.log.clear();
  for (int i = 0; i < 60; ++i) s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("shot.Exit(block)", "block.Exit(shot)"));
  EXPECT_EQ(s.physics.ContactCount(), 0u);
}

TEST(PhysicsWorldTest, GravityForcesAndDragMoveTheBody) {
  Scene s;
  Rigidbody& body = s.Shot("body", {0, 10, 0});
  body.useGravity = true;
  s.physics.Simulate(0.5f);
  qbtest::ExpectNear(body.velocity, {0, -4.905f, 0});
  qbtest::ExpectNear(body.transform().Position(), {0, 10 - 2.4525f, 0});

  body.useGravity = false;
  body.velocity = {};
  body.AddForce({4, 0, 0});  // a force lasts one step
  body.drag = 1.0f;
  s.physics.Simulate(0.5f);
  qbtest::ExpectNear(body.velocity, {1, 0, 0});
  s.physics.Simulate(0.5f);
  qbtest::ExpectNear(body.velocity, {0.5f, 0, 0});

  body.isKinematic = true;
  body.AddForce({0, 0, 100}, ForceMode::VelocityChange);
  const glm::vec3 before = body.transform().Position();
  s.physics.Simulate(0.5f);
  qbtest::ExpectNear(body.transform().Position(), before);
}

struct SweepCase {
  const char* name;
  float fixedStep;
  float speed;
  glm::vec3 blockSize;
  glm::vec3 lateral;  // offset of the path from the block's centre
  bool hits;
};

TEST(PhysicsWorldTest, FastShotsNeverSkipBlocksBetweenSteps) {
  const SweepCase cases[] = {
      {"thin wall, coarse step", 0.1f, 300.0f, {2, 2, 0.05f}, {0, 0, 0}, true},
      {"thin wall, normal step", 0.02f, 300.0f, {2, 2, 0.05f}, {0, 0, 0}, true},
      {"small block, coarse step", 0.1f, 120.0f, {0.2f, 0.2f, 0.2f}, {0, 0, 0}, true},
      {"grazes an edge", 0.1f, 120.0f, {1, 1, 1}, {0.58f, 0, 0}, true},
      {"passes a corner just clear", 0.1f, 120.0f, {1, 1, 1}, {0.58f, 0.58f, 0}, false},
      {"passes beside", 0.1f, 120.0f, {1, 1, 1}, {0.7f, 0, 0}, false},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.world.time().fixedDeltaTime = c.fixedStep;
    s.Block("block", glm::vec3(0, 0, 6) + c.lateral * -1.0f, c.blockSize);
    Rigidbody& shot = s.Shot("shot", {0, 0, 0});
    shot.velocity = {0, 0, c.speed};
    for (int i = 0; i < 10; ++i) s.physics.Simulate(c.fixedStep);
    EXPECT_GT(shot.transform().Position().z, 20.0f);
    if (c.hits) {
      EXPECT_THAT(s.log, ElementsAre("shot.Enter(block)", "block.Enter(shot)", "shot.Exit(block)", "block.Exit(shot)"));
    } else {
      EXPECT_THAT(s.log, IsEmpty());
    }
  }
}

TEST(PhysicsWorldTest, ContactsNeedATriggerAndABody) {
  Scene s;
  s.Block("a", {0, 0, 0});
  s.Block("b", {0.5f, 0, 0}).isTrigger = true;  // static trigger on static box: nothing
  Rigidbody& solid = s.Shot("solid", {0, 3, 0});
  solid.GetComponent<SphereCollider>()->isTrigger = false;
  solid.transform().SetPosition({0, 0.4f, 0});  // overlaps "a" (solid) and "b" (trigger)
  s.Shot("t1", {5, 0, 0});
  s.Shot("t2", {5.1f, 0, 0});  // trigger against trigger
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("solid.Enter(b)", "b.Enter(solid)", "t1.Enter(t2)", "t2.Enter(t1)"));
}

TEST(PhysicsWorldTest, DisablingOrHidingTakesAColliderOutAtOnce) {
  Scene s;
  BoxCollider& block = s.Block("block", {0, 0, 0});
  Rigidbody& shot = s.Shot("shot", {0, 0, 0});
  s.physics.Simulate(0.02f);
  ASSERT_THAT(s.log, ElementsAre("shot.Enter(block)", "block.Enter(shot)"));
  s.log.clear();

  // The hidden side hears nothing; the other side hears the exit after the next step.
  block.gameObject().SetActive(false);
  EXPECT_EQ(s.physics.ContactCount(), 0u);
  EXPECT_FALSE(s.physics.Raycast({{0, 5, 0}, {0, -1, 0}}, 10.0f, LayerMask::All(), /*hitTriggers=*/false));
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("shot.Exit(block)"));
  s.log.clear();
  for (int i = 0; i < 3; ++i) s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, IsEmpty());

  block.gameObject().SetActive(true);
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("shot.Enter(block)", "block.Enter(shot)"));
  s.log.clear();

  // A shot put back in its pool: collider off, teleported, on again: leaves and re-enters cleanly.
  auto& sphere = *shot.GetComponent<SphereCollider>();
  sphere.SetEnabled(false);
  shot.transform().SetPosition({0, 50, 0});
  sphere.SetEnabled(true);
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("block.Exit(shot)"));
  s.log.clear();
  shot.transform().SetPosition({0, 0, 0});
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("shot.Enter(block)", "block.Enter(shot)"));

  // Destroyed: released without a word to a side that is itself gone.
  s.log.clear();
  s.world.Destroy(shot.gameObject());
  s.physics.Simulate(0.02f);
  EXPECT_EQ(s.physics.ActiveColliderCount(), 1u);
}

TEST(PhysicsWorldTest, AShotThatGoesBackToItsPoolOnItsFirstHitHearsNoSecondEnterInTheSameStep) {
  Scene s;
  s.Block("left", {-0.3f, 0, 0});
  s.Block("right", {0.3f, 0, 0});
  Rigidbody& shot = s.Shot("shot", {0, 0, -3});
  shot.velocity = {0, 0, 150};
  auto& recorder = *shot.GetComponent<Recorder>();
  recorder.onEnter = [&](Collider&) { shot.GetComponent<SphereCollider>()->SetEnabled(false); };
  s.physics.Simulate(0.02f);
  // Both blocks were touched in the step; the shot hears first and goes away, so neither block
  // hears of it, now or later.
  EXPECT_THAT(s.log, ElementsAre("shot.Enter(left)"));
  s.log.clear();
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, IsEmpty());
}

TEST(PhysicsWorldTest, AThrowingListenerIsReportedAndTheOthersStillHear) {
  Scene s;
  std::string errors;
  s.world.console().AddSink([&errors](LogType type, std::string_view text) {
    if (type == LogType::Error) errors += std::string(text) + "\n";
  });
  s.Block("block", {0, 0, 0});
  Rigidbody& shot = s.Shot("shot", {0, 0, 0});
  shot.GetComponent<Recorder>()->onEnter = [](Collider&) { throw std::runtime_error("listener failed"); };
  s.physics.Simulate(0.02f);
  EXPECT_FALSE(s.physics.IsLocked());
  EXPECT_THAT(s.log, ElementsAre("shot.Enter(block)", "block.Enter(shot)"));
  EXPECT_NE(errors.find("threw in OnTriggerEnter: listener failed"), std::string::npos) << errors;

  // The contact stands, so it ends with exits on both sides.
  shot.GetComponent<Recorder>()->onEnter = nullptr;
  s.log.clear();
  shot.transform().SetPosition({0, 40, 0});
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("shot.Exit(block)", "block.Exit(shot)"));
}

TEST(PhysicsWorldTest, MovingCollidersThatPassEachOtherAllMeet) {
  // Shots from both sides cross in one line, so their order along x turns over as they fly.
  Scene s;
  const int kEach = 4;
  for (int i = 0; i < kEach; ++i) {
    s.Shot("r" + std::to_string(i), {-3.0f - i * 0.5f, 0, 0}).velocity = {20, 0, 0};
    s.Shot("l" + std::to_string(i), {3.0f + i * 0.5f, 0, 0}).velocity = {-20, 0, 0};
  }
  for (int i = 0; i < 40; ++i) s.physics.Simulate(0.02f);
  for (int r = 0; r < kEach; ++r) {
    for (int l = 0; l < kEach; ++l) {
      const std::string a = "r" + std::to_string(r);
      const std::string b = "l" + std::to_string(l);
      EXPECT_EQ(std::count(s.log.begin(), s.log.end(), a + ".Enter(" + b + ")"), 1) << a << " " << b;
      EXPECT_EQ(std::count(s.log.begin(), s.log.end(), a + ".Exit(" + b + ")"), 1) << a << " " << b;
    }
  }
  // Shots flying side by side at the same speed stay in contact, not entering again.
  EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "r0.Enter(r1)"), 0);
}

TEST(PhysicsWorldTest, ABodyAddedOrRemovedMovesItsColliderBetweenStaticAndMoving) {
  Scene s;
  BoxCollider& crate = s.Block("crate", {0, 0, 0});
  crate.isTrigger = true;
  s.Block("wall", {3, 0, 0}).isTrigger = true;
  Rigidbody& body = crate.gameObject().AddComponent<Rigidbody>();
  body.useGravity = false;
  body.velocity = {10, 0, 0};
  for (int i = 0; i < 10; ++i) s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("crate.Enter(wall)", "wall.Enter(crate)"));
  s.log.clear();

  // Without its body it stands still where it is: a shot finds it there, the wall no longer does.
  body.SetEnabled(false);
  Rigidbody& shot = s.Shot("shot", {2, 0, -3});
  shot.velocity = {0, 0, 50};
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("crate.Exit(wall)", "wall.Exit(crate)"));
  s.log.clear();
  for (int i = 0; i < 2; ++i) s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("shot.Enter(crate)", "crate.Enter(shot)"));
}

// A pooled shot's collider is switched off and on thousands of times; what its object holds
// when it comes back on is what counts, even if that changed while it was off.
TEST(PhysicsWorldTest, AColliderEnabledAgainFindsTheListenersAndBodyItsObjectHoldsThen) {
  Scene s;
  s.Block("block", {0, 0, 0});
  Rigidbody& shot = s.Shot("shot", {0, 0, 0});
  auto& sphere = *shot.GetComponent<SphereCollider>();
  auto recycle = [&](const std::function<void()>& whileOff) {
    sphere.SetEnabled(false);
    whileOff();
    s.world.Step(0.0f);  // destroys take effect at the end of a frame
    sphere.SetEnabled(true);
    s.log.clear();
    s.physics.Simulate(0.02f);
  };
  recycle([] {});
  EXPECT_THAT(s.log, ElementsAre("shot.Enter(block)", "block.Enter(shot)"));
  // The block hears each time that the shot it touched went away.
  recycle([&] { shot.gameObject().AddComponent<Recorder>().log = &s.log; });
  EXPECT_THAT(s.log, ElementsAre("block.Exit(shot)", "shot.Enter(block)", "shot.Enter(block)", "block.Enter(shot)"));
  recycle([&] { s.world.Destroy(*shot.GetComponent<Recorder>()); });
  EXPECT_THAT(s.log, ElementsAre("block.Exit(shot)", "shot.Enter(block)", "block.Enter(shot)"));
  // Without a body two standing colliders never meet; with a new one they do again.
  recycle([&] { s.world.Destroy(shot); });
  EXPECT_THAT(s.log, ElementsAre("block.Exit(shot)"));
  recycle([&] { sphere.gameObject().AddComponent<Rigidbody>().useGravity = false; });
  EXPECT_THAT(s.log, ElementsAre("shot.Enter(block)", "block.Enter(shot)"));
}

TEST(PhysicsWorldTest, RaysFindAMovingColliderWhereItsLastStepLeftIt) {
  Scene s;
  Rigidbody& shot = s.Shot("shot", {0, 0, 0}, 0.5f);
  shot.velocity = {0, 0, 50};
  s.physics.Simulate(0.02f);
  ASSERT_TRUE(s.physics.Raycast({{0, 5, 1}, {0, -1, 0}}, 10.0f));
  s.physics.Simulate(0.02f);
  EXPECT_FALSE(s.physics.Raycast({{0, 5, 1}, {0, -1, 0}}, 10.0f));
  auto hit = s.physics.Raycast({{0, 5, 2}, {0, -1, 0}}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, 0.01f);
}

TEST(PhysicsWorldTest, IgnoredLayersNeverMeetAndOthersStillDo) {
  Scene s;
  Rigidbody& a = s.Shot("a", {-1, 0, 0});
  Rigidbody& b = s.Shot("b", {1, 0, 0});
  a.gameObject().SetLayer(9);
  b.gameObject().SetLayer(9);
  s.Block("block", {0, 0, 5}).gameObject().SetLayer(6);
  a.velocity = {50, 0, 0};
  b.velocity = {-50, 0, 0};
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("a.Enter(b)", "b.Enter(a)"));
  s.log.clear();
  a.velocity = b.velocity = glm::vec3(0.0f);

  // Told apart while touching: the contact ends; the block still counts.
  s.physics.IgnoreLayerCollision(9, 9);
  EXPECT_TRUE(s.physics.GetIgnoreLayerCollision(9, 9));
  EXPECT_FALSE(s.physics.GetIgnoreLayerCollision(9, 6));
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("a.Exit(b)", "b.Exit(a)"));
  s.log.clear();
  a.transform().SetPosition({0, 0, 5});
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("a.Enter(block)", "block.Enter(a)"));
  s.log.clear();

  // Either order names the same pair; layers out of range change nothing.
  s.physics.IgnoreLayerCollision(6, 9);
  EXPECT_TRUE(s.physics.GetIgnoreLayerCollision(9, 6));
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("a.Exit(block)", "block.Exit(a)"));
  s.log.clear();
  s.physics.IgnoreLayerCollision(-1, 40);
  EXPECT_FALSE(s.physics.GetIgnoreLayerCollision(-1, 40));

  // Switched back, they meet again.
  s.physics.IgnoreLayerCollision(9, 9, false);
  s.physics.IgnoreLayerCollision(9, 6, false);
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("a.Enter(block)", "block.Enter(a)"));
  s.log.clear();
  a.transform().SetPosition({0, 0, 0});
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, ElementsAre("a.Exit(block)", "block.Exit(a)", "a.Enter(b)", "b.Enter(a)"));
}

// Shots of one layer that ignores itself may skip testing each other, but not a mover of
// another layer that does not ignore them.
TEST(PhysicsWorldTest, MoversOfASelfIgnoringLayerStillMeetOtherMovers) {
  Scene s;
  Rigidbody& a = s.Shot("a", {-1, 0, 0});
  Rigidbody& b = s.Shot("b", {1, 0, 0});
  a.gameObject().SetLayer(9);
  b.gameObject().SetLayer(9);
  s.physics.IgnoreLayerCollision(9, 9);
  a.velocity = {50, 0, 0};
  b.velocity = {-50, 0, 0};
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, IsEmpty());
  a.velocity = b.velocity = glm::vec3(0.0f);

  Rigidbody& c = s.Shot("c", {0, 0, 0});
  c.gameObject().SetLayer(10);
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, UnorderedElementsAre("a.Enter(c)", "c.Enter(a)", "b.Enter(c)", "c.Enter(b)"));
  s.log.clear();

  // Moved onto the ignoring layer, it leaves them.
  c.gameObject().SetLayer(9);
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, UnorderedElementsAre("a.Exit(c)", "c.Exit(a)", "b.Exit(c)", "c.Exit(b)"));
}

TEST(PhysicsWorldTest, TheCollidersOfOneBodyNeverTouchEachOther) {
  Scene s;
  Rigidbody& shot = s.Shot("shot", {0, 0, 0});
  shot.gameObject().AddComponent<BoxCollider>().isTrigger = true;
  s.physics.Simulate(0.02f);
  EXPECT_THAT(s.log, IsEmpty());
}

TEST(PhysicsWorldTest, ANegativeDragSlowsNothingAndSpeedsNothingUp) {
  Scene s;
  Rigidbody& shot = s.Shot("shot", {0, 0, 0});
  shot.drag = -50.0f;
  shot.velocity = {1, 0, 0};
  for (int i = 0; i < 10; ++i) s.physics.Simulate(0.02f);
  EXPECT_EQ(shot.velocity, glm::vec3(1, 0, 0));
}

// A body at rest is left out of the steps until a force wakes it, through being switched off
// and on. The same play with the body merely stopped must give the very same positions, its
// moving child's included.
TEST(PhysicsWorldTest, ABodyAtRestStaysPutUntilAForceWakesIt) {
  struct Play {
    Scene s;
    Rigidbody* parent;
    Rigidbody* child;
    Play() {
      parent = &s.Shot("parent", {1234.3f, -817.7f, 402.9f});
      parent->transform().SetLocalRotation(glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3))));
      parent->transform().SetLocalScale(glm::vec3(1.3f, 0.7f, 1.1f));
      child = &s.Shot("child", {0, 0, 0});
      child->transform().SetParent(&parent->transform());
      child->transform().SetLocalPosition({0.37f, 1.1f, -0.23f});
      child->velocity = {0.9f, -0.3f, 1.7f};
      s.physics.Simulate(0.02f);
    }
  };
  Play rested, stopped;
  rested.parent->PutToRest();
  stopped.parent->velocity = glm::vec3(0.0f);
  EXPECT_TRUE(rested.parent->IsAtRest());
  rested.parent->velocity = {5, 5, 5};  // waits for the wake
  rested.parent->gameObject().SetActive(false);
  rested.parent->gameObject().SetActive(true);  // back among the bodies, still at rest
  for (Play* play : {&rested, &stopped}) {
    for (int i = 0; i < 5; ++i) play->s.physics.Simulate(0.02f);
  }
  EXPECT_EQ(rested.parent->transform().Position(), stopped.parent->transform().Position());
  EXPECT_EQ(rested.parent->velocity, glm::vec3(5.0f));

  rested.parent->velocity = glm::vec3(0.0f);
  for (Play* play : {&rested, &stopped}) play->parent->AddForce({-2.3f, 1.9f, 0.6f}, ForceMode::Impulse);
  EXPECT_FALSE(rested.parent->IsAtRest());
  for (Play* play : {&rested, &stopped}) {
    for (int i = 0; i < 7; ++i) play->s.physics.Simulate(0.02f);
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_EQ(FloatBits(rested.child->transform().Position()[axis]), FloatBits(stopped.child->transform().Position()[axis]));
    EXPECT_EQ(FloatBits(rested.parent->transform().Position()[axis]), FloatBits(stopped.parent->transform().Position()[axis]));
  }
}

TEST(PhysicsWorldTest, RaycastThroughAScreenPointHonoursLayersDistanceAndTriggers) {
  Scene s;
  GameObject& eye = s.world.CreateObject("camera");
  auto& camera = eye.AddComponent<Camera>();
  eye.transform().SetPosition({0, 0, -10});  // looks along +z

  BoxCollider& near = s.Block("near", {0, 0, 0});
  near.gameObject().SetLayer(3);
  near.isTrigger = true;
  BoxCollider& far = s.Block("far", {0, 0, 10}, {4, 4, 1});
  far.gameObject().SetLayer(5);
  const glm::vec2 centre{270, 480};
  const glm::mat4 view = camera.ViewProjection(s.world.screenSize());

  auto hit = s.physics.RaycastFromScreen(view, centre, 100.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, &near);
  EXPECT_NEAR(hit->distance, 9.5f - camera.nearClipPlane, 0.02f);
  EXPECT_NEAR(hit->point.z, -0.5f, 0.02f);
  qbtest::ExpectNear(hit->normal, {0, 0, -1}, 0.01f);

  struct Query {
    LayerMask mask;
    float maxDistance;
    bool hitTriggers;
    const char* expected;  // null: no hit
  };
  const Query queries[] = {
      {LayerMask::Only(5), 100.0f, true, "far"},
      {LayerMask::All(), 100.0f, false, "far"},
      {LayerMask::Only(3), 5.0f, true, nullptr},
      {LayerMask::Only(5), 19.0f, true, nullptr},
      {LayerMask{0}, 100.0f, true, nullptr},
  };
  for (const Query& q : queries) {
    auto found = s.physics.RaycastFromScreen(view, centre, q.maxDistance, q.mask, q.hitTriggers);
    if (q.expected) {
      ASSERT_TRUE(found) << q.expected;
      EXPECT_EQ(found->collider->gameObject().Name(), q.expected);
    } else {
      EXPECT_FALSE(found) << found->collider->gameObject().Name();
    }
  }

  // A pixel off to the side misses the small block but meets the wide one.
  const glm::vec3 aside = camera.WorldToScreenPoint({1.5f, 0, 9.5f}, s.world.screenSize());
  auto side = s.physics.RaycastFromScreen(view, {aside.x, aside.y}, 100.0f);
  ASSERT_TRUE(side);
  EXPECT_EQ(side->collider, &far);

  // A static collider moved after it was placed is found where it is once it is synced.
  near.transform().SetPosition({0, 30, 0});
  near.SyncTransform();
  hit = s.physics.RaycastFromScreen(view, centre, 100.0f, LayerMask::Only(3));
  EXPECT_FALSE(hit);
}

}  // namespace
}  // namespace engine
