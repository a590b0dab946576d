/*
 * Runs the game without a window, through RunHeadless, and judges it by what a caller can see:
 * exit code, output, error text and the files left in the data directory. The fixture gives each
 * test its own temporary directory and a pair of streams, and Run writes the script there before
 * starting the game. One test plays a level through and then reads the summary, the settings
 * database and the analytics events. The two tables feed in bad scripts and bad options, which
 * must end with exit code 2 and a message naming the culprit. The remaining tests cover script
 * paths and a settings file that cannot be used.
 */
#include "app/headless_runner.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/input_script.h"
#include "shell/game_data.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The stored value under `key`, read straight from the file the game leaves behind.
std::string StoredSetting(const fs::path& file, const char* key) {
  // Failures come back as text in angle brackets, so a failed comparison in a test shows the
  // reason in place of the value.
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  // Takes the handle before the result is checked, because SQLite usually hands one back even when
  // opening fails, and that one must be closed too.
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
  if (rc != SQLITE_OK) return fmt::format("<cannot open {}>", file.string());
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db.get(), "SELECT value FROM settings WHERE key = ?1", -1, &statement, nullptr) != SQLITE_OK) {
    return fmt::format("<{}>", sqlite3_errmsg(db.get()));
  }
  // Declared after db, so the statement is finalized first; sqlite3_close refuses to close a
  // connection that still has open statements.
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> finalizer(statement, &sqlite3_finalize);
  // Parameters count from 1. SQLITE_STATIC makes no copy of the key, which is fine as the caller's
  // string outlives the statement.
  sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
  if (sqlite3_step(statement) != SQLITE_ROW) return "<missing>";
  // The text belongs to the statement, so it is copied into the returned string before the
  // finalizer runs.
  return reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
}

// Empty lines are dropped, so lines.back() is the last line with text, whatever newlines follow
// it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

class RunnerTest : public ::testing::Test {
 protected:
  // Returns the exit code. Both streams keep growing if a test runs the game more than once.
  int Run(const std::string& script, double seconds) {
    fs::path scriptFile = dir / "script.json";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the game opens it.
    std::ofstream(scriptFile) << script;
    app::HeadlessOptions options;
    options.seconds = seconds;
    options.dataDir = DataDir();
    options.inputScript = scriptFile;
    return app::RunHeadless(options, out, err);
  }
  fs::path DataDir() const { return dir / "data"; }

  qbtest::TempDir temp{"qb_runner"};
  // Initialised from temp, so it must stay declared after it.
  fs::path dir = temp.path();
  std::ostringstream out;
  std::ostringstream err;
};

TEST_F(RunnerTest, PlayCompleteAndContinueLeaveProgressAndAnalyticsBehind) {
  // Half a second lies between the steps, and after the last one, so each has 30 frames to take
  // effect before the next.
  int exitCode = Run(R"([{"at":0.5,"click":"btn_Play"},{"at":1.0,"key":"F9"},{"at":1.5,"click":"btn_Continue"}])", 2.0);
  ASSERT_EQ(exitCode, 0) << err.str();
  EXPECT_EQ(err.str(), "");

  std::vector<std::string> lines = Lines(out.str());
  ASSERT_FALSE(lines.empty());
  nlohmann::json summary = nlohmann::json::parse(lines.back(), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << "the last line is the summary: " << lines.back();
  // 2.0 seconds at the default step of 1/60 make 120 frames.
  EXPECT_EQ(summary["frames"], 120);
  // The stored level counts from 0 while the names in the events count from 1: level 1 here is
  // "Level 02" below.
  EXPECT_EQ(summary["level"], 1);
  EXPECT_EQ(summary["status"], "Playing") << "the start button is off, so continue plays at once";
  EXPECT_EQ(summary["menu"], "menu_InGame");
  EXPECT_EQ(summary["errors"], 0) << out.str();

  // Read after the run has returned, so this is what really reached the disk, not a value held in
  // memory.
  EXPECT_EQ(StoredSetting(DataDir() / "settings.sqlite3", "__ENTITY(GameData)#default"),
            R"({"Level":1,"LastLevels":["Tutorial"]})");

  std::ifstream outbox(DataDir() / "analytics" / "events.jsonl");
  std::stringstream outboxText;
  outboxText << outbox.rdbuf();
  std::vector<std::string> events;
  std::string session;
  for (const std::string& line : Lines(outboxText.str())) {
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    // Must stop the test here, since indexing a value that is no object by key would throw.
    ASSERT_TRUE(event.is_object()) << line;
    EXPECT_TRUE(event["t"].is_number_integer()) << line;
    // The first event sets the session the others must match. If it has none, the check after the
    // loop can still fail.
    if (session.empty()) session = event.value("session", "");
    EXPECT_EQ(event.value("session", ""), session) << "one launch, one session";
    // Progression events become status and name, such as "start Level 01"; the others are reduced
    // to their event name. One list can then check both kinds and their order.
    events.push_back(event["type"] == "progression"
                         ? fmt::format("{} {}", event["status"].get<std::string>(), event["name"].get<std::string>())
                         : event["event"].get<std::string>());
  }
  EXPECT_FALSE(session.empty());
  // A button first pushes its request (which may start a level), then reports the click.
  EXPECT_EQ(events, (std::vector<std::string>{"start Level 01", "Button:Clicked:BtnClick_Play", "complete Level 01",
                                              "start Level 02", "Button:Clicked:BtnClick_Continue"}));
}

// One script that must be refused. The name also becomes part of the test's name, so it must be
// unique and hold only letters and digits.
struct BadScriptCase {
  const char* name;
  const char* script;
  const char* mentions;  // the failing step, where there is one
};

// GoogleTest finds this by the argument's type and prints the name in place of the struct's raw
// bytes.
void PrintTo(const BadScriptCase& c, std::ostream* os) { *os << c.name; }

// Adds WithParamInterface to the fixture; TestWithParam would bring in a second ::testing::Test
// base.
class RunnerBadScriptTest : public RunnerTest, public ::testing::WithParamInterface<BadScriptCase> {};

TEST_P(RunnerBadScriptTest, FailsWithExitCode2NamingTheScript) {
  const BadScriptCase& c = GetParam();
  EXPECT_EQ(Run(c.script, 1.0), 2);
  EXPECT_NE(err.str().find("script.json"), std::string::npos) << err.str();
  // Looks at the first character: a case with text must have its step named, and one without must
  // not blame a step by number.
  if (*c.mentions) {
    EXPECT_NE(err.str().find(c.mentions), std::string::npos) << err.str();
  } else {
    EXPECT_FALSE(std::regex_search(err.str(), std::regex("step [0-9]"))) << "no step to blame: " << err.str();
  }
}

// Steps are counted from 0, so a fault in the second entry is "step 1". Where it can, a case puts
// a good step before the bad one, which shows that the index is really worked out.
INSTANTIATE_TEST_SUITE_P(
    Table, RunnerBadScriptTest,
    ::testing::Values(BadScriptCase{"NotJson", R"([{"at":0.5,"click":"btn_Play"})", ""},
                      BadScriptCase{"NotAList", R"({"at":0.5,"click":"btn_Play"})", ""},
                      BadScriptCase{"StepWithoutAt", R"([{"at":0,"key":"F9"},{"click":"btn_Play"}])", "step 1"},
                      BadScriptCase{"UnknownKeyName", R"([{"at":0,"key":"F9"},{"at":0.1,"key":"F10"},{"at":0.2,"key":"Hyper"}])",
                                    "step 2"},
                      // The steps play in time order; the message keeps the index as written.
                      BadScriptCase{"ClickOnMissingObject", R"([{"at":0.5,"click":"btn_Nowhere"},{"at":0.1,"key":"F10"}])",
                                    "step 0"},
                      BadScriptCase{"DragSecondsNotANumber",
                                    R"([{"at":0,"tap":[1,1]},{"at":0.1,"drag":{"from":[0,0],"to":[9,9],"seconds":"slow"}}])",
                                    "step 1"},
                      // Numbers out of any sane range are refused before anything is built.
                      BadScriptCase{"DragLastingYears",
                                    R"([{"at":0,"drag":{"from":[0,0],"to":[9,9],"seconds":3e7}}])", "step 0"},
                      BadScriptCase{"CircleLastingYears",
                                    R"([{"at":0,"circle":{"around":"Joystick","seconds":1e8}}])", "step 0"},
                      BadScriptCase{"TapFarOffScreen", R"([{"at":0,"tap":[1e300,-1e300]}])", "step 0"},
                      BadScriptCase{"HugeCircleRadius", R"([{"at":0,"circle":{"around":"Joystick","radius":1e300}}])",
                                    "step 0"},
                      BadScriptCase{"HugeCircleTurns", R"([{"at":0,"circle":{"around":"Joystick","turns":1e300}}])",
                                    "step 0"},
                      BadScriptCase{"StepAtTheEndOfTime", R"([{"at":1e300,"key":"F9"}])", "step 0"}),
    [](const auto& info) { return std::string(info.param.name); });

// The options leave out the data directory, because the table is built before any fixture and its
// temporary directory exist.
struct BadOptionsCase {
  const char* name;
  app::HeadlessOptions options;
  const char* flag;
};

void PrintTo(const BadOptionsCase& c, std::ostream* os) { *os << c.name; }

// Passing {} for frames or seconds leaves that option unset, so a case can set one without the
// other.
app::HeadlessOptions With(std::optional<std::int64_t> frames, std::optional<double> seconds, double fixedDt) {
  app::HeadlessOptions options;
  options.frames = frames;
  options.seconds = seconds;
  options.fixedDt = fixedDt;
  return options;
}

class RunnerBadOptionsTest : public RunnerTest, public ::testing::WithParamInterface<BadOptionsCase> {};

TEST_P(RunnerBadOptionsTest, FailsWithExitCode2NamingTheFlag) {
  const BadOptionsCase& c = GetParam();
  app::HeadlessOptions options = c.options;
  // Filled in here, so the option under test is the only thing wrong with the run.
  options.dataDir = DataDir();
  EXPECT_EQ(app::RunHeadless(options, out, err), 2);
  EXPECT_NE(err.str().find(c.flag), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "") << "no frame runs";
}

// Every ordered comparison with NaN is false, so a check such as "below the minimum or above the
// maximum" would let it pass. That is why it has its own cases.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The flag is the one the message must blame. In TooManyFramesOfSeconds 86400 / 1e-4 gives 864
// million frames, and "--seconds" is named although the small step plays its part.
INSTANTIATE_TEST_SUITE_P(
    Table, RunnerBadOptionsTest,
    ::testing::Values(BadOptionsCase{"FramesPastAnyRun", With(std::numeric_limits<std::int64_t>::max(), {}, 1.0 / 60), "--frames"},
                      BadOptionsCase{"NoFrames", With(0, {}, 1.0 / 60), "--frames"},
                      BadOptionsCase{"SecondsNaN", With({}, kNaN, 1.0 / 60), "--seconds"},
                      BadOptionsCase{"SecondsHuge", With({}, 1e300, 1.0 / 60), "--seconds"},
                      BadOptionsCase{"SecondsInfinite", With({}, kInf, 1.0 / 60), "--seconds"},
                      BadOptionsCase{"SecondsNegative", With({}, -1.0, 1.0 / 60), "--seconds"},
                      BadOptionsCase{"TooManyFramesOfSeconds", With({}, 86400.0, 1e-4), "--seconds"},
                      BadOptionsCase{"FixedDtNaN", With({}, 1.0, kNaN), "--fixed-dt"},
                      BadOptionsCase{"FixedDtZero", With({}, 1.0, 0.0), "--fixed-dt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerTest, ADirectoryAsScriptSaysSoAndALongNameIsCut) {
  app::HeadlessOptions options;
  options.dataDir = DataDir();
  // 200 characters fit in a file name on common systems, yet are more than the 160 allowed for the
  // whole message, so the path has to be shortened.
  fs::path folder = dir / std::string(200, 'd');
  fs::create_directories(folder);
  options.inputScript = folder;
  EXPECT_EQ(app::RunHeadless(options, out, err), 2);
  EXPECT_NE(err.str().find("is a directory"), std::string::npos) << err.str();
  EXPECT_LT(err.str().size(), 160u) << err.str();
  EXPECT_NE(err.str().find("..."), std::string::npos) << err.str();
}

// A script that is no plain file of a sane size is refused at once, never read without end.
TEST_F(RunnerTest, AScriptThatIsNoPlainFileOrTooLargeIsRefused) {
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so the type
  // has to be checked before the file is opened.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // One byte over the limit, the smallest size that must be refused.
  std::ofstream(dir / "huge.json") << std::string(app::kMaxScriptBytes + 1, ' ');
  const std::pair<fs::path, const char*> cases[] = {
      {"/dev/zero", "is not a regular file"},
      {dir / "fifo", "is not a regular file"},
      {dir / "huge.json", "is larger than 4 MiB"},
      {dir / "none.json", "cannot be opened"},
  };
  for (const auto& [path, expected] : cases) {
    // A fresh stream for each case, so that an earlier message cannot satisfy a later check.
    std::ostringstream caseErr;
    app::HeadlessOptions options;
    options.dataDir = DataDir();
    options.inputScript = path;
    EXPECT_EQ(app::RunHeadless(options, out, caseErr), 2) << path;
    EXPECT_NE(caseErr.str().find(expected), std::string::npos) << caseErr.str();
  }
}

// The store's own complaint reaches the output: the console is attached before it opens.
TEST_F(RunnerTest, AnUnusableSettingsFileIsReportedInTheOutput) {
  // A directory where the database file belongs keeps SQLite from opening it. The run must still
  // go on and end with exit code 0.
  fs::create_directories(DataDir() / "settings.sqlite3");
  EXPECT_EQ(Run("[]", 0.1), 0) << err.str();
  std::vector<std::string> lines = Lines(out.str());
  ASSERT_GE(lines.size(), 2u);
  nlohmann::json summary = nlohmann::json::parse(lines.back(), nullptr, false);
  ASSERT_TRUE(summary.is_object());
  int printed = 0;
  // Counts the error lines actually printed, to hold them against the number the summary claims.
  for (const std::string& line : lines) printed += line.starts_with("[Error]") ? 1 : 0;
  EXPECT_EQ(summary["errors"].get<int>(), 1) << "one complaint: the file cannot be used";
  EXPECT_EQ(printed, summary["errors"].get<int>()) << out.str();
}

}  // namespace
