// The framework log with the switch off (this binary's build), and the "From" line parts.

#include "framework/core_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/console.h"
#include "platform/world.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Vellmark::ManagerFramework::CoreManager;
using Vellmark::ManagerFramework::LogLevel;

static_assert(!CoreManager::_showLogs, "this binary checks the build with the log switch off");

// Counts how often it is formatted.
struct Counted {
  // A pointer, so that the count lands in the test's own variable even if the log call copies its
  // arguments.
  int* formats;
};

}  // namespace

template <>
struct fmt::formatter<Counted> : fmt::formatter<int> {
  // The argument is const, but that covers the pointer and not the int it points to, so the count
  // can still go up. The new count is also what gets printed.
  auto format(const Counted& c, fmt::format_context& context) const {
    return fmt::formatter<int>::format(++*c.formats, context);
  }
};

namespace {

TEST(CoreManagerTest, SwitchedOffLogDoesNothing) {
  const qbtest::TempDir temp("qb_core");
  const fs::path& dir = temp.path();
  {
    engine::WorldOptions options;
    options.dataDir = dir;
    engine::World world(options);
    // Attached before the manager is created, so that lines logged while it starts would be caught
    // as well.
    engine::ConsoleCapture capture(world.console());
    CoreManager::_Instance(world);
    // The manager is up at this point, so the silence below comes from the switch and not from a
    // missing manager.
    EXPECT_TRUE(CoreManager::IsInitialized());

    int formats = 0;
    CoreManager::Log(LogLevel::Error, "Never {}", Counted{&formats});
    CoreManager::LogWithArgument(LogLevel::Warning, "argument", "Never {}", Counted{&formats});
    EXPECT_EQ(formats, 0) << "the message is not even formatted";
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_FALSE(fs::exists(dir / "Logs"));
    EXPECT_EQ(CoreManager::_LogFilePath(), "");
  }
}

// Splits compiler-written function signatures into a kind, a dotted class name and an operation.
// Return type, parameters and trailing const are dropped, and template parameters are replaced by
// the types listed after "with". For example, Vellmark::Box<T>::Box(int) with T = std::pair<int,
// int> gives the class Vellmark.Box<std.pair<int, int>> and the operation Box; since that repeats
// the class name, it is a Constructor. Spaces and commas inside a return type such as
// std::map<int, int> must not shift the split, a lambda counts as its enclosing method, and a free
// function has an empty class name.
TEST(CoreManagerTest, CallSiteParts) {
  struct Case {
    const char* function;
    const char* kind;
    const char* className;
    const char* operation;
  };
  const Case cases[] = {
      {"virtual void Vellmark::ManagerFramework::CoreManager::Awake()", "Method", "Vellmark.ManagerFramework.CoreManager",
       "Awake"},
      {"void Vellmark::ManagerFramework::Manager<TManager>::Subscribe(Vellmark::ManagerFramework::EventName, const "
       "Vellmark::ManagerFramework::Subscription<TManager>&, Vellmark::ManagerFramework::Priority) [with TManager = "
       "{anonymous}::M]",
       "Method", "Vellmark.ManagerFramework.Manager<M>", "Subscribe"},
      {"Vellmark::Managers::LevelManager::LevelManager()", "Constructor", "Vellmark.Managers.LevelManager",
       "LevelManager"},
      {"Vellmark::Box<T>::Box(int) [with T = std::pair<int, int>]", "Constructor", "Vellmark.Box<std.pair<int, int>>", "Box"},
      {"std::map<int, int> Game::Table::Rows() const", "Method", "Game.Table", "Rows"},
      {"const char* Game::Table::Name() const", "Method", "Game.Table", "Name"},
      {"Game::Table::Load()::<lambda(int)>", "Method", "Game.Table", "Load"},
      {"void Loose()", "Method", "", "Loose"},
  };
  for (const Case& c : cases) {
    CoreManager::CallSite site = CoreManager::_DescribeCallSite(c.function);
    EXPECT_EQ(site.kind, c.kind) << c.function;
    EXPECT_EQ(site.className, c.className) << c.function;
    EXPECT_EQ(site.operation, c.operation) << c.function;
  }
}

}  // namespace
