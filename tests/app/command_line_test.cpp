// The program's own flags, run as a player runs it.

#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

struct Outcome {
  int code = -1;
  std::string output;
};

Outcome RunProgram(const std::string& arguments) {
  const std::string command = fmt::format("'{}/quarrybeam' {} 2>&1", QB_BIN_DIR, arguments);
  Outcome outcome;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return outcome;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) outcome.output += buffer;
  const int status = pclose(pipe);
  outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// An empty path is a mistake, not "not given": an empty data dir would write the real save folder.
TEST(CommandLine, AnEmptyPathIsRefusedWithExit2) {
  for (const char* arguments : {"--headless --frames 1 --data-dir ''", "--headless --frames 1 --assets ''",
                                "--headless --frames 1 --input ''", "--frames 1 --screenshot ''", "check-assets ''"}) {
    const Outcome outcome = RunProgram(arguments);
    EXPECT_EQ(outcome.code, 2) << arguments << "\n" << outcome.output;
    EXPECT_NE(outcome.output.find("must not be empty"), std::string::npos) << arguments << "\n" << outcome.output;
  }
}

}  // namespace
