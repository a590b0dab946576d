#pragma once
// The one way the program reads a whole file it was pointed at: asset files, input scripts,
// the configuration. Only regular files, and never more than a cap, so a FIFO, a device or a
// huge file named by mistake (or on purpose) neither hangs the program nor exhausts memory.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// The largest file read by default: far above any shipped asset, far below harm.
inline constexpr std::size_t kMaxReadBytes = std::size_t{16} << 20;

/// `relative` under `root` with every link resolved, or empty with `error` set when it cannot be
/// resolved (a link loop, ...) or leads outside `root`. The file need not exist.
std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root,
                                                   const std::filesystem::path& relative, std::string& error);

/// The whole of `file` (links followed) when it is a regular file of at most `maxBytes`;
/// otherwise empty, with `error` saying why ("is not a regular file", "is larger than 16 MiB", ...).
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::string& error,
                                           std::size_t maxBytes = kMaxReadBytes);

}  // namespace engine
