/*
 * Checks two lookups that find a component by its class, one creating it when missing and one only
 * searching, and a timer that logs elapsed time to the console. The fixture gives each test a
 * fresh world and a capture of its console; tests then compare returned pointers, object counts
 * and captured lines. Lookup results are remembered per class and not per test, so a new test
 * should bring its own component class.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/debug_extensions.h"
#include "framework/singleton.h"
#include "platform/console.h"
#include "platform/type_name.h"
#include "platform/world.h"

namespace {

using engine::LogType;
using Vellmark::Helpers::MonoBehaviorHelper;
using Vellmark::Helpers::Singleton;

// Singleton state lives for the program, so every test has a class of its own.
class CreatedAudio : public Singleton<CreatedAudio> {};
class PlacedAudio : public Singleton<PlacedAudio> {};
class DestroyedAudio : public Singleton<DestroyedAudio> {};
class SelfReferencing : public Singleton<SelfReferencing> {
 public:
  // Stays null unless Awake runs, so comparing it with the instance also proves that Awake ran.
  SelfReferencing* seenInAwake = nullptr;

 protected:
  // The test takes no Step, so this runs before the outer Instance call returns: the lookup here
  // is nested in the one that creates the object.
  void Awake() override { seenInAwake = Instance(world()); }
};

std::string DestroyedWarning(const std::string& typeName) {
  return "[Singleton] Instance '" + typeName + "' already destroyed. Returning null.";
}

class HelpersTest : public ::testing::Test {
 protected:
  engine::World world;
  // Declared after world because it is built from world's console; it is also destroyed first,
  // while that console still exists.
  engine::ConsoleCapture capture{world.console()};
};

TEST_F(HelpersTest, SingletonIsCreatedOnceAndKeptAcrossLoads) {
  CreatedAudio* audio = CreatedAudio::Instance(world);
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->gameObject().Name(), engine::FullTypeName<CreatedAudio>() + " (Singleton)");
  EXPECT_EQ(CreatedAudio::Instance(world), audio);
  EXPECT_EQ(world.ObjectCount(), 1u);

  // A scene without a builder adds nothing, so whatever is found afterwards was carried over from
  // before the load.
  world.LoadScene({"Next", nullptr});
  EXPECT_EQ(CreatedAudio::Instance(world), audio);
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(HelpersTest, SingletonFindsOnePlacedInTheScene) {
  PlacedAudio& placed = world.CreateObject("Placed").AddComponent<PlacedAudio>();
  EXPECT_EQ(PlacedAudio::Instance(world), &placed);
  EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(HelpersTest, SingletonIsNullForGoodOnceDestroyed) {
  DestroyedAudio* audio = DestroyedAudio::Instance(world);
  ASSERT_NE(audio, nullptr);
  world.Destroy(audio->gameObject());
  // A live component of the class is in the world again, so the null below comes from the
  // remembered destruction and not from an empty search.
  world.CreateObject("Replacement").AddComponent<DestroyedAudio>();

  EXPECT_EQ(DestroyedAudio::Instance(world), nullptr);
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].type, LogType::Warning);
  EXPECT_EQ(capture.Lines()[0].text, DestroyedWarning(engine::FullTypeName<DestroyedAudio>()));
}

// A singleton whose own Awake asks for the instance (directly or through code it calls)
// gets itself, instead of locking up.
TEST_F(HelpersTest, SingletonReachedFromItsOwnAwake) {
  SelfReferencing* instance = SelfReferencing::Instance(world);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->seenInAwake, instance);
  EXPECT_EQ(world.ObjectCount(), 1u);
}

class Hud : public MonoBehaviorHelper<Hud> {};
class Radar : public MonoBehaviorHelper<Radar> {};

constexpr const char* kDuplicateError =
    "[MonoBehaviorHelper] Something went really wrong  - there should never be more than 1 same script! "
    "Reopening the scene might fix it.";

TEST_F(HelpersTest, HelperFindsButNeverCreates) {
  EXPECT_EQ(Radar::Instance(world), nullptr);
  EXPECT_EQ(world.ObjectCount(), 0u);
  Radar& radar = world.CreateObject("Radar").AddComponent<Radar>();
  EXPECT_EQ(Radar::Instance(world), &radar) << "an empty lookup is not cached";
  EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(HelpersTest, HelperReportsDuplicatesOncePerUncachedLookup) {
  Hud& first = world.CreateObject("Hud1").AddComponent<Hud>();
  Hud& second = world.CreateObject("Hud2").AddComponent<Hud>();

  Hud* found = Hud::Instance(world);
  // Which duplicate the search returns is left open; only the later lookups must agree with it.
  EXPECT_TRUE(found == &first || found == &second);
  EXPECT_EQ(Hud::Instance(world), found) << "cached";
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].type, LogType::Error);
  EXPECT_EQ(capture.Lines()[0].text, kDuplicateError);

  // The cached one goes: the next lookup searches again and finds a single one.
  Hud* other = found == &first ? &second : &first;
  world.Destroy(found->gameObject());
  EXPECT_EQ(Hud::Instance(world), other);
  EXPECT_EQ(capture.Count(LogType::Error), 1);

  // Two again once the cached one goes: that lookup reports again.
  world.CreateObject("Hud3").AddComponent<Hud>();
  // No lookup happens while three exist, and the cached one would have answered it without a
  // search, so the count can rise only after the next line.
  world.CreateObject("Hud4").AddComponent<Hud>();
  world.Destroy(other->gameObject());
  EXPECT_NE(Hud::Instance(world), nullptr);
  EXPECT_EQ(capture.Count(LogType::Error), 2);
}

TEST_F(HelpersTest, TimedDebugLogsEachDisposeInItsKind) {
  for (LogType kind : {LogType::Message, LogType::Warning, LogType::Error}) {
    engine::World local;
    engine::ConsoleCapture lines(local.console());
    {
      auto timing = Vellmark::Utils::DebugExtensions::TimedDebug(local, kind, "Load");
      local.Step(0.25f);  // headless real time advances by the frame step
      timing.Dispose();
      local.Step(0.25f);
      timing.Dispose();
    }
    ASSERT_EQ(lines.Lines().size(), 2u) << "none more at the end of the scope";
    EXPECT_EQ(lines.Lines()[0].type, kind);
    EXPECT_EQ(lines.Lines()[1].type, kind);
    EXPECT_EQ(lines.Lines()[0].text, "Load completed in 250 ms");
    // Dispose does not restart the timer: the second line covers both steps, 250 + 250 = 500 ms.
    EXPECT_EQ(lines.Lines()[1].text, "Load completed in 500 ms");
  }
}

TEST_F(HelpersTest, TimedDebugWithoutDisposeLogsAtScopeEnd) {
  { auto timing = Vellmark::Utils::DebugExtensions::TimedDebug(world, LogType::Warning, "Scope"); }
  ASSERT_EQ(capture.Lines().size(), 1u);
  EXPECT_EQ(capture.Lines()[0].type, LogType::Warning);
  EXPECT_EQ(capture.Lines()[0].text, "Scope completed in 0 ms");
}

// Real time kept as float loses the milliseconds after a few hours of play.
TEST_F(HelpersTest, TimedDebugKeepsMillisecondsLateInARun) {
  // Ten hours is 36000 s, where neighbouring floats lie 1/256 s, about 3.9 ms, apart, so an
  // advance of 1.5 ms would round away to nothing.
  double now = 10.0 * 3600.0;
  world.SetRealClock([&now] { return now; });
  auto timing = Vellmark::Utils::DebugExtensions::TimedDebug(world, LogType::Message, "Late");
  now += 0.0015;
  timing.Dispose();
  ASSERT_EQ(capture.Lines().size(), 1u);
  // stod stops at the space before the unit, so only the number is compared.
  double ms = std::stod(capture.Lines()[0].text.substr(std::string("Late completed in ").size()));
  EXPECT_NEAR(ms, 1.5, 0.01);
}

}  // namespace
