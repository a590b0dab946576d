/*
 * Checks what AnalyticsManager sends to its analytics client, using a client that stores the calls
 * as text. The name test calls a static function and needs no object. The event test gives the
 * recording client to a manager outside any scene and compares the complete list of events. The
 * last test puts the manager into a world, steps it, and looks at the client and the captured
 * console.
 */
#include "shell/analytics_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "platform/console.h"
#include "platform/services/analytics_client.h"
#include "platform/world.h"

namespace {

using Vellmark::Managers::AnalyticsManager;

// Keeps every event as one line: "<status> <name>" or "design <event>".
class RecordingClient : public engine::AnalyticsClient {
 public:
  std::vector<std::string> events;
  // Counted apart from `events`, so an initialize call cannot disturb a comparison of the event
  // list.
  int initializeCalls = 0;

  void Initialize() override { ++initializeCalls; }
  void ProgressionEvent(engine::ProgressionStatus status, std::string_view name) override {
    events.push_back(fmt::format("{} {}", engine::ProgressionStatusName(status), name));
  }
  void DesignEvent(std::string_view eventName) override { events.push_back(fmt::format("design {}", eventName)); }
};

TEST(AnalyticsManagerTest, LevelNamesPadOneDigitNumbers) {
  // The pair 9 and 10 covers the edge of the padding, and 123 shows that two digits are a minimum
  // width, not a limit.
  const std::pair<int, const char*> cases[] = {
      {0, "Level 00"}, {1, "Level 01"}, {9, "Level 09"}, {10, "Level 10"}, {123, "Level 123"}};
  for (const auto& [level, name] : cases) EXPECT_EQ(AnalyticsManager::LevelName(level), name) << level;
}

TEST(AnalyticsManagerTest, SendsTheExactEventTexts) {
  AnalyticsManager analytics;  // the calls read nothing of a scene
  auto client = std::make_shared<RecordingClient>();
  // The test keeps its own shared pointer, so it can read the recorded events after the manager
  // has used the client.
  analytics.client = client;

  analytics.StartLevel(1);
  analytics.CompletedLevel(9);
  analytics.FailLevel(10);
  // The level is not part of a click event: two levels, the same event.
  analytics.BtnClickEvent("BtnClick_Play", 0);
  analytics.BtnClickEvent("BtnClick_Play", 7);
  analytics.BtnClickEvent("BtnClick_Continue", 3);
  analytics.SoundStatus(true);
  analytics.SoundStatus(false);
  analytics.VibrationStatus(true);
  analytics.VibrationStatus(false);

  // Comparing whole vectors checks text, order and number at once, so an extra or missing event
  // fails too.
  EXPECT_EQ(client->events, (std::vector<std::string>{
                                "start Level 01",
                                "complete Level 09",
                                "fail Level 10",
                                "design Button:Clicked:BtnClick_Play",
                                "design Button:Clicked:BtnClick_Play",
                                "design Button:Clicked:BtnClick_Continue",
                                "design Sound:Status:True",
                                "design Sound:Status:False",
                                "design Vibrate:Status:True",
                                "design Vibrate:Status:False",
                            }));
}

TEST(AnalyticsManagerTest, StartInitializesTheSceneClientOnceAndSaysAnalyticsAreOff) {
  engine::World world;  // settings in memory only
  // The capture exists before the scene is loaded, so messages logged during loading or the first
  // frame are available to the checks below.
  engine::ConsoleCapture capture(world.console());
  auto client = std::make_shared<RecordingClient>();
  world.LoadScene({"Test", [&](engine::World& w) {
                     // The client is assigned while the scene is being built, before the first
                     // step.
                     w.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>().client = client;
                   }});
  world.Step(1.0f / 60);
  // A second frame would expose an initialize call repeated per frame: the count must still be 1.
  world.Step(1.0f / 60);

  // ASSERT leaves the test on null, because the next line dereferences the instance.
  ASSERT_NE(AnalyticsManager::Instance(), nullptr);
  EXPECT_EQ(AnalyticsManager::Instance()->client, client) << "the scene's client is kept, not replaced";
  EXPECT_EQ(client->initializeCalls, 1);
  EXPECT_TRUE(capture.Contains(engine::LogType::Message, "Analytics are not working in debug mode."));
  EXPECT_EQ(capture.Count(engine::LogType::Error), 0);
}

}  // namespace
