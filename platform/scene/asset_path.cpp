#include "platform/scene/asset_path.h"

#include <algorithm>

#include <fmt/format.h>

namespace engine {

std::optional<std::filesystem::path> ResolveAssetPath(const std::filesystem::path& root, std::string_view path,
                                                      std::string& error) {
  if (path.empty()) {
    error = "empty path";
    return std::nullopt;
  }
  if (path.front() == '/' || path.find('\\') != std::string_view::npos || path.find(':') != std::string_view::npos) {
    error = fmt::format("path \"{}\" must be relative to the assets folder, with forward slashes", path);
    return std::nullopt;
  }
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") {
      error = fmt::format("path \"{}\" leaves the assets folder or has an empty part", path);
      return std::nullopt;
    }
    start = end + 1;
  }
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::weakly_canonical(root, ec);
  const std::filesystem::path full = std::filesystem::weakly_canonical(root / std::filesystem::path(path), ec);
  if (ec) {
    error = fmt::format("path \"{}\" cannot be resolved: {}", path, ec.message());
    return std::nullopt;
  }
  // A link inside the folder may still point outside it.
  auto [baseEnd, fullAt] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
  if (baseEnd != base.end()) {
    error = fmt::format("path \"{}\" leads outside the assets folder", path);
    return std::nullopt;
  }
  if (!std::filesystem::is_regular_file(full, ec)) {
    error = fmt::format("missing file \"{}\"", path);
    return std::nullopt;
  }
  return full;
}

}  // namespace engine
