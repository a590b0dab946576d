/*
 * Checks that an exception from a component hook, a world service or a routine becomes an error in
 * the console while the rest of the frame goes on. Each test attaches a ConsoleCapture to a new
 * World before anything can throw, then creates the throwing parts, mostly next to well-behaved
 * ones, and steps the world. Counters show which parts still ran, and the captured lines show who
 * threw and in which hook.
 */
#include "platform/lifecycle.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/type_name.h"
#include "platform/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Counts its updates; throws from the hooks named in `throwIn`.
class Counter : public Component {
 public:
  std::string throwIn;
  int updates = 0, lateUpdates = 0, starts = 0, destroys = 0;

 protected:
  void Awake() override { Fail("Awake"); }
  void Start() override {
    ++starts;
    Fail("Start");
  }
  void Update() override {
    ++updates;
    Fail("Update");
  }
  void LateUpdate() override {
    ++lateUpdates;
    Fail("LateUpdate");
  }
  void OnDestroy() override {
    ++destroys;
    Fail("OnDestroy");
  }

 private:
  // The hooks that count do so before calling this, so a call that throws is still counted. The
  // name is looked up as a substring, which lets one string name several hooks, as "Start Update"
  // does.
  void Fail(const char* hook) {
    if (throwIn.find(hook) != std::string::npos) throw std::runtime_error(std::string("broke in ") + hook);
  }
};

class Fragile : public Counter {
 public:
  // Set during construction so that it is in place before Awake runs; a test can set throwIn only
  // after AddComponent has returned.
  Fragile() { throwIn = "Awake OnDestroy"; }
};

std::vector<std::string> Errors(const ConsoleCapture& capture) {
  std::vector<std::string> out;
  for (const auto& line : capture.Lines()) {
    if (line.type == LogType::Error) out.push_back(line.text);
  }
  return out;
}

TEST(LifecycleTest, AThrowingHookIsLoggedAndTheOthersStillRun) {
  World world;
  ConsoleCapture capture(world.console());
  auto& first = world.CreateObject("First").AddComponent<Counter>();
  auto& broken = world.CreateObject("Broken").AddComponent<Counter>();
  broken.throwIn = "Start Update";
  auto& last = world.CreateObject("Last").AddComponent<Counter>();

  world.Step(0.02f);
  world.Step(0.02f);

  for (Counter* c : {&first, &broken, &last}) {
    // Holds for broken too: a Start that threw is not tried again in the second step, and it
    // doesn't keep Update from running.
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 2);
    EXPECT_EQ(c->lateUpdates, 2);
  }
  const std::string type = FullTypeName(typeid(Counter));
  EXPECT_THAT(Errors(capture), ElementsAre("Broken (" + type + ") threw in Start: broke in Start",
                                           "Broken (" + type + ") threw in Update: broke in Update",
                                           "Broken (" + type + ") threw in Update: broke in Update"));
}

TEST(LifecycleTest, AThrowingAwakeOrOnDestroyLeavesTheObjectInAConsistentState) {
  World world;
  ConsoleCapture capture(world.console());
  GameObject& object = world.CreateObject("Fragile");
  auto& c = object.AddComponent<Fragile>();
  Ref<Component> ref(c);
  world.Step(0.02f);
  EXPECT_EQ(c.updates, 1);  // awoke despite the throw, so it runs
  world.Destroy(object);
  // The reference reads as empty right after Destroy, before the next step. From here on the test
  // no longer touches c.
  EXPECT_FALSE(ref);
  world.Step(0.02f);
  // One error comes from Awake and one from OnDestroy.
  EXPECT_EQ(capture.Count(LogType::Error), 2);
  EXPECT_TRUE(capture.Contains(LogType::Error, "threw in OnDestroy"));
}

// A payload read with the wrong type inside an Update is one logged error, not a dead frame.
class WrongRead : public Component {
 protected:
  void Update() override { throw std::invalid_argument("argument 0 is int, not string"); }
};

class ThrowingService : public WorldService {
 public:
  explicit ThrowingService(World&) {}
  void RunStage(FrameStage) override { throw std::logic_error("no"); }
};
class CountingService : public WorldService {
 public:
  explicit CountingService(World&) {}
  void RunStage(FrameStage) override { ++runs; }
  int runs = 0;
};

TEST(LifecycleTest, AThrowingServiceIsLoggedAndLaterServicesStillRun) {
  World world;
  ConsoleCapture capture(world.console());
  // The order -1 puts the thrower ahead of the counting service at 1; the other way round, a run
  // would prove nothing about going on after the exception.
  world.JoinStage(FrameStage::AfterLateUpdate, world.Service<ThrowingService>(), -1);
  auto& counting = world.Service<CountingService>();
  world.JoinStage(FrameStage::AfterLateUpdate, counting, 1);
  world.Step(0.02f);
  EXPECT_EQ(counting.runs, 1);
  EXPECT_THAT(Errors(capture), ElementsAre(HasSubstr("ThrowingService threw in RunStage(AfterLateUpdate): no")));
}

// Yields once before throwing, so the exception comes up while the world is stepping and not
// inside StartRoutine.
Routine FailLater() {
  co_await NextFrame{};
  throw std::runtime_error("routine broke");
}
Routine CountFrames(int& frames) {
  for (;;) {
    ++frames;
    co_await NextFrame{};
  }
}

TEST(LifecycleTest, AThrowingRoutineStopsAloneAndTheFrameGoesOn) {
  World world;
  ConsoleCapture capture(world.console());
  auto& owner = world.CreateObject("Runner").AddComponent<Counter>();
  auto& wrong = world.CreateObject("Wrong").AddComponent<WrongRead>();
  (void)wrong;
  int frames = 0;
  owner.StartRoutine(FailLater());
  owner.StartRoutine(CountFrames(frames));
  world.Step(0.02f);
  world.Step(0.02f);
  // Two steps give three counts: StartRoutine runs the routine up to its first co_await, and each
  // step resumes it once. The failing routine on the same owner must not stop it.
  EXPECT_EQ(frames, 3);
  // LateUpdate comes after the throwing Update and routine, so two calls show that both frames ran
  // on past them.
  EXPECT_EQ(owner.lateUpdates, 2);
  EXPECT_TRUE(capture.Contains(LogType::Error, "Runner (" + FullTypeName(typeid(Counter)) + ") threw in a routine: routine broke"));
  EXPECT_TRUE(capture.Contains(LogType::Error, "threw in Update: argument 0 is int, not string"));
}

}  // namespace
}  // namespace engine
