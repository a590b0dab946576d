#pragma once
// Steps the game without a window and reports what happened, ending with one JSON line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>

namespace app {

struct HeadlessOptions {
  std::optional<std::int64_t> frames;
  std::optional<double> seconds;
  double fixedDt = 1.0 / 60.0;
  std::uint32_t seed = 0;
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> inputScript;
};

/// Runs the game headless; console lines and, last, the JSON summary go to `out`,
/// problems with the options to `err`. Returns the process exit code (2 for a bad script).
int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app
