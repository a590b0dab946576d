// The framework's log with the switch on: the Markdown file and the console echo.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "framework/core_manager.h"
#include "framework/manager.h"
#include "platform/console.h"
#include "platform/type_name.h"
#include "platform/world.h"
#include "tests/support/temp_dir.h"

// Outside any class or namespace, so its "From" line has no class part.
void LogFromGlobalFunction() { Vellmark::ManagerFramework::CoreManager::Log(Vellmark::ManagerFramework::LogLevel::Info, "Loose"); }

namespace {

namespace fs = std::filesystem;
using namespace Vellmark::ManagerFramework;

// With the switch off the build stops here, since the tests below read a log file and console
// lines that come from CoreManager::Log.
static_assert(CoreManager::_showLogs, "this binary checks the build with the log switch on");

// Announce passes its arguments straight to Publish, so a test can raise an event from outside the
// class. OnEvent does nothing: the subscription test just needs a member function of a component.
class Announcer : public Manager<Announcer> {
 public:
  void Announce(EventName event, const Arguments& arguments) { Publish(event, arguments); }
  void OnEvent(const Arguments&) {}
};

// A plain struct, not a component, so the log has no object name to show for it and names the
// owner by its type alone.
struct Listener {
  void On(const Arguments&) {}
};

// Regex source shared by the file name and the "at _..._" part of an entry. It checks digit counts
// and separators, not whether the digits form a real date or time.
const std::string kStamp = R"(D\d{4}-\d{2}-\d{2}T\d{2}\.\d{2}\.\d{2})";

engine::WorldOptions StoredIn(const fs::path& dataDir) {
  engine::WorldOptions options;
  options.dataDir = dataDir;
  return options;
}

std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class CoreManagerLogTest : public ::testing::Test {
 protected:
  // The single file in <data dir>/Logs.
  fs::path LogFile() const {
    // Gathering the paths first lets the count be checked without a crash. The check is an EXPECT
    // because gtest's ASSERT macros need a void function, so an empty folder yields an empty path
    // instead of a call to front() on an empty vector.
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir.path() / "Logs")) files.push_back(entry.path());
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? fs::path() : files.front();
  }
  // The entries after the header, each up to and including its "***" line.
  std::vector<std::vector<std::string>> Entries() const {
    // Starts with one open entry. A "***" line closes the current entry and opens the next, so
    // header, A, ***, B, C, *** becomes {A, ***}, {B, C, ***} and an empty one. That last one must
    // be empty, or the file stops in mid-entry, and it is then dropped.
    std::vector<std::vector<std::string>> entries(1);
    std::vector<std::string> lines = ReadLines(LogFile());
    for (std::size_t i = 1; i < lines.size(); ++i) {
      entries.back().push_back(lines[i]);
      if (lines[i] == "***") entries.emplace_back();
    }
    EXPECT_TRUE(entries.back().empty()) << "the file ends with a complete entry";
    entries.pop_back();
    return entries;
  }

  // Must stay above `world`: members are built in order and destroyed in reverse, so the path
  // exists when the options are made and the world is gone before the directory object.
  qbtest::TempDir dir{"qb_log"};
  engine::World world{StoredIn(dir.path())};
};

TEST_F(CoreManagerLogTest, FileStartsWithHeaderAndInitializedEntry) {
  CoreManager::_Instance(world);
  fs::path file = LogFile();
  EXPECT_TRUE(std::regex_match(file.filename().string(), std::regex(kStamp + R"(\.md)")))
      << file.filename();
  EXPECT_EQ(CoreManager::_LogFilePath(), file.string());

  std::vector<std::string> lines = ReadLines(file);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "# " + file.stem().string()) << "the header carries the name's stamp";
  EXPECT_EQ(lines[1], "### Info: Initialized.");
  // The entry's time is matched by shape only, not compared with the stamp in the file name,
  // because the clock may have moved on between the two.
  EXPECT_TRUE(std::regex_match(
      lines[2], std::regex(R"(From `\(Method\) Vellmark\.ManagerFramework\.CoreManager\.Awake` at _)" + kStamp + "_")))
      << lines[2];
  EXPECT_EQ(lines[3], "***");
}

TEST_F(CoreManagerLogTest, EntriesWithAndWithoutArgument) {
  Announcer& announcer = world.CreateObject("Announcer").AddComponent<Announcer>();
  CoreManager::Log(LogLevel::Info, "Plain {} entry", 1);
  announcer.Announce("Go", {1.5f, 2});

  std::vector<std::vector<std::string>> entries = Entries();
  ASSERT_GE(entries.size(), 2u);
  // Counted from the end, so entries written while the manager and the component were set up don't
  // shift the index: the last is "Go", the one before it the plain one.
  const std::vector<std::string>& plain = entries[entries.size() - 2];
  ASSERT_EQ(plain.size(), 3u);
  EXPECT_EQ(plain[0], "### Info: Plain 1 entry");
  EXPECT_TRUE(std::regex_match(plain[1], std::regex(R"(From `\(Method\) [^`]+\.TestBody` at _)" + kStamp + "_")))
      << plain[1];

  LogFromGlobalFunction();
  EXPECT_TRUE(Entries().back()[1].starts_with("From `(Method) LogFromGlobalFunction` at _")) << Entries().back()[1];

  // `entries` was read before LogFromGlobalFunction wrote its entry, so its last element is still
  // the "Go" event. Its six lines are the plain entry's three plus a fenced block, which holds the
  // argument's type name and not the values 1.5 and 2.
  const std::vector<std::string>& published = entries.back();
  ASSERT_EQ(published.size(), 6u);
  EXPECT_EQ(published[0], "### Info: Published! ManagerEvent: \"Go\"");
  EXPECT_TRUE(published[1].starts_with("From `(Method) Vellmark.ManagerFramework.Manager<Announcer>._Publish` at _"))
      << published[1];
  EXPECT_EQ(published[2], "```");
  EXPECT_EQ(published[3], "Vellmark.ManagerFramework.Arguments");
  EXPECT_EQ(published[4], "```");
  EXPECT_EQ(published[5], "***");
}

TEST_F(CoreManagerLogTest, ConsoleEchoFollowsTheLevel) {
  struct Case {
    LogLevel level;
    engine::LogType type;
    const char* heading;
  };
  // Exception shares the console's Error type. Level 7 has no name, so the heading shows the
  // number and the echo falls back to Message.
  const Case cases[] = {
      {LogLevel::Info, engine::LogType::Message, "### Info: Echo"},
      {LogLevel::Warning, engine::LogType::Warning, "### Warning: Echo"},
      {LogLevel::Error, engine::LogType::Error, "### Error: Echo"},
      {LogLevel::Exception, engine::LogType::Error, "### Exception: Echo"},
      {static_cast<LogLevel>(7), engine::LogType::Message, "### 7: Echo"},
  };
  // Created before the first capture, so that the "Initialized." echo doesn't count towards the
  // single line expected per case.
  CoreManager::_Instance(world);
  for (const Case& c : cases) {
    engine::ConsoleCapture capture(world.console());
    CoreManager::Log(c.level, "Echo");
    ASSERT_EQ(capture.Lines().size(), 1u) << c.heading;
    EXPECT_EQ(capture.Lines()[0].type, c.type) << c.heading;
    EXPECT_TRUE(capture.Lines()[0].text.starts_with(std::string(c.heading) + "\n")) << capture.Lines()[0].text;
    // The file is read while the manager still runs, so an entry has to be on disk by the time Log
    // returns.
    EXPECT_EQ(Entries().back().front(), c.heading) << "the file has it too";
  }
}

TEST_F(CoreManagerLogTest, SubscriptionLineNamesOwnerEventAndPriority) {
  Announcer& announcer = world.CreateObject("M").AddComponent<Announcer>();
  Listener listener;
  // Priority 5 has no name and is logged as a number, while High below is logged by name.
  announcer.Subscribe("E", Sub<&Listener::On>(&listener), static_cast<Priority>(5));
  EXPECT_EQ(Entries().back().front(),
            "### Info: " + engine::FullTypeName<Listener>() + " Subscribed! ManagerEvent: \"E\" Priority: 5");

  // A component owner is shown by its text form, "name (class)".
  announcer.Unsubscribe("E", Sub<&Announcer::OnEvent>(&announcer), Priority::High);
  EXPECT_EQ(Entries().back().front(), "### Info: M (" + engine::FullTypeName<Announcer>() +
                                          ") Unsubscribed! ManagerEvent: \"E\" Priority: High");
}

TEST_F(CoreManagerLogTest, ShutdownClosesTheFile) {
  fs::path file;
  {
    engine::World local{StoredIn(dir.path() / "local")};
    CoreManager::_Instance(local);
    // Taken inside the block, because the path is empty once the local world has shut down.
    file = CoreManager::_LogFilePath();
  }
  EXPECT_EQ(CoreManager::_LogFilePath(), "");
  std::vector<std::string> lines = ReadLines(file);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "### Info: Shutdown.");
  EXPECT_EQ(lines.back(), "***");
}

TEST(CoreManagerLogNoDataDir, LogsToTheConsoleOnly) {
  engine::World inMemory;
  // Set up before the manager exists, so it hears the "Initialized." echo. A world without a data
  // directory is a normal case and must raise no warning.
  engine::ConsoleCapture capture(inMemory.console());
  CoreManager::_Instance(inMemory);
  EXPECT_EQ(CoreManager::_LogFilePath(), "");
  EXPECT_TRUE(capture.Contains(engine::LogType::Message, "### Info: Initialized."));
  EXPECT_EQ(capture.Count(engine::LogType::Warning), 0);
}

}  // namespace
