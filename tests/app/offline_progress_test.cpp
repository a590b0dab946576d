/*
 * Checks how time away from the game becomes progress, first as plain arithmetic on two clock
 * readings, then through whole headless runs from a late-game save. The fixture writes the save
 * into a settings database, runs the game on it and returns the last line printed as JSON. It also
 * leaves the starting money, the broken-block count and both output streams in members that the
 * tests compare against, and each further run overwrites them.
 */
#include "app/offline_progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/headless_runner.h"
#include "platform/console.h"
#include "platform/settings_store.h"
#include "platform/wall_clock.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(OfflineProgress, OnlyARealAbsenceOfMoreThanAMinuteIsMadeUpForUpToEightHours) {
  engine::World world{engine::WorldOptions{}};
  constexpr std::int64_t kSeen = 1'700'000'000;
  // A last-seen time of 0 stands for never seen. A forced value replaces the clock difference but
  // must still pass the minimum: 30 forced over a day's absence yields nothing, while 600 counts
  // even on a first launch.
  const struct {
    const char* what;
    std::int64_t lastSeen, now;
    std::optional<double> forced, expected;
  } cases[] = {
      {"first launch", 0, kSeen, std::nullopt, std::nullopt},
      {"a minute", kSeen, kSeen + 60, std::nullopt, std::nullopt},
      {"a minute and a second", kSeen, kSeen + 61, std::nullopt, 61.0},
      {"a day", kSeen, kSeen + 86400, std::nullopt, app::kMaxAwaySeconds},
      {"forced, over a first launch", 0, kSeen, 600.0, 600.0},
      {"forced, but short", kSeen, kSeen + 86400, 30.0, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::SecondsToCatchUp(world, c.lastSeen, c.now, c.forced), c.expected) << c.what;
  }
  // A clock set back (or a last-seen time in the future) grants nothing and says so once.
  engine::ConsoleCapture capture(world.console());
  EXPECT_EQ(app::SecondsToCatchUp(world, kSeen, kSeen - 3600, std::nullopt), std::nullopt);
  // The capture starts after the table above, so this count covers the single call with the clock
  // set back.
  EXPECT_EQ(capture.Lines().size(), 1u);
  EXPECT_TRUE(capture.Contains(engine::LogType::Message, "3600 s before the game was last seen"));
  // 7400 s: leftover seconds are dropped, not rounded, and minutes are padded to two digits after
  // an hour figure.
  EXPECT_EQ(app::AwayText(2 * 3600 + 3 * 60 + 20), "2 h 03 min");
  EXPECT_EQ(app::AwayText(5 * 60 + 59), "5 min");
}

class SaveRuns : public ::testing::Test {
 protected:
  // Plays from the shipped late-game save; `script` taps, `options` say the rest.
  nlohmann::json Run(app::HeadlessOptions options, const std::string& script, const std::string& name) {
    const fs::path data = temp.path() / name;
    fs::create_directories(data);
    std::ifstream saveFile(fs::path(QB_ASSET_DIR) / ".." / "bench" / "saves" / "late_game.json");
    // With exceptions off, a missing or malformed save parses to a discarded value, which the next
    // check reports.
    const nlohmann::json save = nlohmann::json::parse(saveFile, nullptr, false);
    EXPECT_TRUE(save.is_object());
    {
      // The inner scope destroys the database object before the run is pointed at the same folder.
      engine::SettingsDatabase db(data / "settings.sqlite3");
      engine::SettingsDatabase::Batch rows;
      for (const auto& [key, value] : save.items()) rows.Set(key, value.get<std::string>());
      db.Commit(rows);
    }
    // Each row's value is a string that itself holds JSON, hence the second parse.
    startMoney = nlohmann::json::parse(save["__ENTITY(MoneyData)#default"].get<std::string>())["Money"];
    savedBroken = 0;
    const nlohmann::json mines = nlohmann::json::parse(save["__ENTITY(MineData)#default"].get<std::string>());
    for (bool broken : mines["MineActorsBrokeStatus"]) savedBroken += broken;
    const fs::path scriptFile = temp.path() / (name + ".json");
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the run starts.
    std::ofstream(scriptFile) << script;
    options.dataDir = data;
    options.inputScript = scriptFile;
    // A test may call this several times, so the text of the previous run is cleared first.
    out.str("");
    err.str("");
    EXPECT_EQ(app::RunHeadless(options, out, err), 0) << err.str();
    std::istringstream lines(out.str());
    // The summary is the last non-empty line; whatever is printed before it is skipped. With no
    // output the result is not an object, which callers assert before reading fields.
    std::string line, last;
    while (std::getline(lines, line)) {
      if (!line.empty()) last = line;
    }
    return nlohmann::json::parse(last, nullptr, false);
  }

  qbtest::TempDir temp{"qb_save_runs"};
  double startMoney = 0.0;
  int savedBroken = 0;
  std::ostringstream out, err;
};

// Two minutes away earn what two minutes of play without a touch earn.
TEST_F(SaveRuns, TimeAwayEarnsWhatTheSameTimeOfPlayEarns) {
  constexpr double kSeconds = 120.0;
  app::HeadlessOptions play;
  // Play is clicked at 0.5 s, so 120.5 s in total leaves 120 s of actual play.
  play.seconds = kSeconds + 0.5;
  const nlohmann::json played = Run(play, R"([{"at": 0.5, "click": "btn_Play"}])", "played");
  ASSERT_TRUE(played.is_object()) << out.str();
  EXPECT_FALSE(played.contains("away"));
  const double earned = played["money"].get<double>() - startMoney;

  app::HeadlessOptions away;
  away.away = kSeconds;
  away.frames = 1;
  // Read before the run, as the lower bound for the last-seen time it stores.
  const std::int64_t before = engine::UnixSecondsNow();
  const nlohmann::json caught = Run(away, "[]", "away");
  ASSERT_TRUE(caught.is_object()) << out.str();
  ASSERT_TRUE(caught.contains("away")) << out.str();
  EXPECT_EQ(caught["away"]["seconds"], kSeconds);
  EXPECT_NEAR(caught["away"]["money"].get<double>() / earned, 1.0, 0.05) << earned;
  // What it earned stays: the run's one frame after it adds next to nothing.
  EXPECT_NEAR(caught["money"].get<double>() - startMoney, caught["away"]["money"].get<double>(), 0.001 * earned);
  // Nothing was shown: no effect or floating text was ever asked of the pool.
  for (const auto& [kind, size] : caught["pools"].items()) {
    if (kind != "Ball") {
      EXPECT_EQ(size, 0) << kind;
    }
  }
  // Blocks broken count the same way, from the save's own.
  const int brokenInPlay = played["minesBroken"].get<int>() - savedBroken;
  // The tolerance is 5% but at least 2 blocks: 100 broken allow 5, while 20 allow 2 rather than 1.
  EXPECT_NEAR(caught["away"]["minesBroken"].get<double>(), brokenInPlay, std::max(2.0, 0.05 * brokenInPlay));
  EXPECT_NE(out.str().find("While you were away (2 min)"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("Catching up ["), std::string::npos);
  EXPECT_EQ(caught["errors"], 0) << out.str();

  // The run stored when it was last seen.
  engine::Console console;
  engine::SettingsStore store(temp.path() / "away", console);
  const nlohmann::json session =
      nlohmann::json::parse(store.GetString("__ENTITY(SessionData)#default"), nullptr, false);
  ASSERT_TRUE(session.is_object());
  EXPECT_GE(session["lastSeenUnixSeconds"].get<std::int64_t>(), before);
  EXPECT_LE(session["lastSeenUnixSeconds"].get<std::int64_t>(), engine::UnixSecondsNow());
}

// A slow phone earns what a fast one does: the turrets fire every shot that fell due.
TEST_F(SaveRuns, TheSameMinuteEarnsTheSameAtAnyFrameRate) {
  const double rates[] = {30.0, 60.0, 120.0};
  double earned[3] = {};
  for (int i = 0; i < 3; ++i) {
    app::HeadlessOptions play;
    play.seconds = 60.5;
    play.fixedDt = 1.0 / rates[i];
    const nlohmann::json summary = Run(play, R"([{"at": 0.5, "click": "btn_Play"}])", fmt::format("rate{}", i));
    ASSERT_TRUE(summary.is_object()) << out.str();
    earned[i] = summary["money"].get<double>() - startMoney;
  }
  // The 60 Hz run is the reference and divisor below, so it must have earned something.
  ASSERT_GT(earned[1], 0.0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(earned[i] / earned[1], 1.0, 0.03) << rates[i] << " Hz: " << earned[i];
}

TEST_F(SaveRuns, TurnedOffNothingIsMadeUpFor) {
  app::HeadlessOptions away;
  // Ten minutes is well over the one-minute minimum, so only the switch below can account for
  // nothing being granted.
  away.away = 600.0;
  away.frames = 1;
  away.offlineProgress = false;
  const nlohmann::json summary = Run(away, "[]", "off");
  ASSERT_TRUE(summary.is_object()) << out.str();
  EXPECT_FALSE(summary.contains("away"));
  // The summary rounds money to the cent; the save need not.
  EXPECT_NEAR(summary["money"].get<double>(), startMoney, 0.005);
}

}  // namespace
