#pragma once
// Steps a world without a window and reports what happened as one JSON line.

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
};

/// Runs the game headless; writes console lines and, last, the JSON summary to `out`.
/// Returns the process exit code.
int RunHeadless(const HeadlessOptions& options, std::ostream& out);

}  // namespace app
