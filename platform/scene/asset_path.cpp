/*
 * Turns a path named in an asset file into a real file under the root, in stages that each stop
 * with `error` set. The text is checked first, then ResolveInside maps it onto the disk, and last
 * the result must exist as a regular file.
 */
#include "platform/scene/asset_path.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/file_read.h"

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
  // The `<=` gives a trailing slash one more pass: for "a/" start reaches 2, the size, and the
  // empty last part is refused. For "a" start also becomes 2, past size 1, and the loop ends.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") {
      error = fmt::format("path \"{}\" leaves the assets folder or has an empty part", path);
      return std::nullopt;
    }
    start = end + 1;
  }
  std::optional<std::filesystem::path> full = ResolveInside(root, std::filesystem::path(path), error);
  if (!full) {
    error = fmt::format("path \"{}\" {}", path, error);
    return std::nullopt;
  }
  std::error_code ec;
  // With `ec` passed, a failed query does not throw; it yields a status that counts as not
  // existing, so it is reported as missing.
  const std::filesystem::file_status status = std::filesystem::status(*full, ec);
  if (!std::filesystem::exists(status)) {
    error = fmt::format("missing file \"{}\"", path);
    return std::nullopt;
  }
  // A FIFO or a device would hang or flood the reader.
  if (!std::filesystem::is_regular_file(status)) {
    error = fmt::format("\"{}\" is not a regular file", path);
    return std::nullopt;
  }
  return full;
}

}  // namespace engine
