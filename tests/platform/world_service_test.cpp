/*
 * Follows world services through creation, per-frame stages and teardown by reading a shared log.
 * Service makes a service on first request and returns the same one afterwards, while FindService
 * only looks. JoinStage enters a service into a stage of the frame with an order value. The worlds
 * that own services live in inner scopes, so their destructors write to the log before gLog is
 * reset.
 */
#include "platform/world_service.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using Log = std::vector<std::string>;

Log* gLog = nullptr;  // the test's log, reached by services that the world constructs

class Stamp : public Component {
 protected:
  void FixedUpdate() override { gLog->push_back("c.Fixed"); }
  void LateUpdate() override { gLog->push_back("c.Late"); }
  void OnDestroy() override { gLog->push_back("c.OnDestroy"); }
};

// Each N is a separate type and therefore a separate service of a world; N also labels its log
// entries.
template <int N>
class Probe : public WorldService {
 public:
  explicit Probe(World&) {}
  ~Probe() override { gLog->push_back("s" + std::to_string(N) + ".~"); }
  void RunStage(FrameStage stage) override {
    // Indexed by the enum's numeric value, so this list must keep the order of FrameStage.
    static const char* names[] = {"Fixed", "Late", "Present"};
    gLog->push_back("s" + std::to_string(N) + "." + names[static_cast<int>(stage)]);
  }
};

TEST(WorldServiceTest, StagesRunInFrameOrderAndByJoinOrder) {
  Log log;
  gLog = &log;
  {
    World world;
    world.CreateObject("a").AddComponent<Stamp>();
    auto& late = world.Service<Probe<1>>();
    auto& early = world.Service<Probe<2>>();
    EXPECT_EQ(&world.Service<Probe<1>>(), &late);
    // The joins run against their order values, so s2 at -5 coming before s1 at 5 proves that the
    // value decides.
    world.JoinStage(FrameStage::FixedStep, late, 5);
    world.JoinStage(FrameStage::FixedStep, early, -5);
    world.JoinStage(FrameStage::AfterLateUpdate, late);
    world.JoinStage(FrameStage::Present, early);
    world.Step(0.0f);  // pending Starts
    log.clear();
    world.Step(world.time().fixedDeltaTime);
    EXPECT_THAT(log, ElementsAre("c.Fixed", "s2.Fixed", "s1.Fixed", "c.Late", "s1.Late", "s2.Present"));
    log.clear();
  }
  // Services outlive the objects and go newest first.
  EXPECT_THAT(log, ElementsAre("c.OnDestroy", "s2.~", "s1.~"));
  gLog = nullptr;
}

TEST(WorldServiceTest, FindServiceDoesNotMakeOne) {
  // This world is destroyed after gLog has been reset to null. That works because it never makes a
  // Probe, whose destructor writes through gLog.
  World world;
  EXPECT_EQ(world.FindService<Probe<3>>(), nullptr);
  Log log;
  gLog = &log;
  {
    World inner;
    Probe<3>& made = inner.Service<Probe<3>>();
    EXPECT_EQ(inner.FindService<Probe<3>>(), &made);
    // Each world has its own.
    EXPECT_EQ(world.FindService<Probe<3>>(), nullptr);
    World other;
    EXPECT_NE(&other.Service<Probe<3>>(), &made);
    EXPECT_EQ(inner.FindService<Probe<3>>(), &made);
  }
  gLog = nullptr;
}

// Torn down newest first: one being torn down is no longer found, the older ones still are.
class Looker : public WorldService {
 public:
  // Keeps the world so that the destructor can query it in the middle of teardown.
  explicit Looker(World& world) : _world(world) {}
  ~Looker() override {
    gLog->push_back(_world.FindService<Looker>() ? "self" : "no self");
    gLog->push_back(_world.FindService<Probe<4>>() ? "older" : "no older");
  }
  void RunStage(FrameStage) override {}

 private:
  World& _world;
};

TEST(WorldServiceTest, AServiceTornDownIsNoLongerFound) {
  Log log;
  gLog = &log;
  {
    World world;
    world.Service<Probe<4>>();
    world.Service<Looker>();
  }
  EXPECT_THAT(log, ElementsAre("no self", "older", "s4.~"));
  gLog = nullptr;
}

}  // namespace
}  // namespace engine
