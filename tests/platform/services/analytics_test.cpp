/*
 * Drives the JSON Lines analytics client against a temporary folder and judges it by the bytes in
 * its event file, or by the console when that file cannot be created. A clock and session id set
 * by the test make each expected line exact. The tests cover line format and escaping, appending
 * from several clients, and a failing folder.
 */
#include "platform/services/jsonl_analytics_client.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/console.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class AnalyticsJsonl : public ::testing::Test {
 protected:
  JsonlAnalyticsClient Client(std::string session) {
    // The clock reads the fixture's field at call time, so changing `now` affects clients that
    // already exist.
    return JsonlAnalyticsClient(dir, [this] { return now; }, std::move(session), console);
  }
  // Tests call this while clients are still alive, so an event must reach the file without waiting
  // for its client's destruction.
  std::string FileText() const {
    std::ifstream in(dir / "analytics" / "events.jsonl", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  qbtest::TempDir temp{"qb_analytics"};
  // Initialised from `temp`, so it must stay declared after it.
  fs::path dir = temp.path();
  std::int64_t now = 1700000000;
  Console console;
};

TEST_F(AnalyticsJsonl, WritesOneExactLinePerEvent) {
  JsonlAnalyticsClient client = Client("s1");
  client.Initialize();
  EXPECT_TRUE(fs::exists(dir / "analytics" / "events.jsonl"));
  client.ProgressionEvent(ProgressionStatus::Start, "Level 01");
  // Later events carry 1700000042, which shows that time is taken per event, not per client.
  now += 42;
  client.ProgressionEvent(ProgressionStatus::Complete, "Level 01");
  client.ProgressionEvent(ProgressionStatus::Fail, "Level 02");
  client.DesignEvent("Button:Clicked:BtnClick_Play");
  // The quote and the backslash must each gain a backslash in the file, or the line stops being
  // valid JSON.
  client.DesignEvent("Say:\"hi\"\\");

  EXPECT_EQ(FileText(),
            "{\"type\":\"progression\",\"status\":\"start\",\"name\":\"Level 01\",\"t\":1700000000,\"session\":\"s1\"}\n"
            "{\"type\":\"progression\",\"status\":\"complete\",\"name\":\"Level 01\",\"t\":1700000042,\"session\":\"s1\"}\n"
            "{\"type\":\"progression\",\"status\":\"fail\",\"name\":\"Level 02\",\"t\":1700000042,\"session\":\"s1\"}\n"
            "{\"type\":\"design\",\"event\":\"Button:Clicked:BtnClick_Play\",\"t\":1700000042,\"session\":\"s1\"}\n"
            "{\"type\":\"design\",\"event\":\"Say:\\\"hi\\\"\\\\\",\"t\":1700000042,\"session\":\"s1\"}\n");
}

TEST_F(AnalyticsJsonl, AppendsAcrossClientsAndSessions) {
  {
    JsonlAnalyticsClient earlier = Client("a");
    earlier.DesignEvent("First");  // no Initialize: the first event opens the file itself
  }
  // Both clients are open together and take turns, so "Fourth" must land after "Third" rather than
  // overwrite it.
  JsonlAnalyticsClient one = Client("b");
  JsonlAnalyticsClient two = Client("c");
  one.DesignEvent("Second");
  two.DesignEvent("Third");
  one.DesignEvent("Fourth");

  EXPECT_EQ(FileText(),
            "{\"type\":\"design\",\"event\":\"First\",\"t\":1700000000,\"session\":\"a\"}\n"
            "{\"type\":\"design\",\"event\":\"Second\",\"t\":1700000000,\"session\":\"b\"}\n"
            "{\"type\":\"design\",\"event\":\"Third\",\"t\":1700000000,\"session\":\"c\"}\n"
            "{\"type\":\"design\",\"event\":\"Fourth\",\"t\":1700000000,\"session\":\"b\"}\n");
}

TEST_F(AnalyticsJsonl, WriteFailureIsReportedOnceAndNeverThrown) {
  // A plain file where the folder should be: the folder cannot be created.
  fs::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the blocking file is in place
  // before the client exists.
  std::ofstream(dir / "analytics") << "not a folder";
  ConsoleCapture capture(console);
  JsonlAnalyticsClient client = Client("s1");
  EXPECT_NO_THROW({
    client.Initialize();
    client.ProgressionEvent(ProgressionStatus::Start, "Level 01");
    client.DesignEvent("Button:Clicked:BtnClick_Play");
  });
  // Three calls run against the blocked folder, yet one error is logged.
  EXPECT_EQ(capture.Count(LogType::Error), 1);
  EXPECT_TRUE(capture.Contains(LogType::Error, (dir / "analytics").string()));
}

}  // namespace
}  // namespace engine
