/*
 * Picks the writable folder from an explicit choice or the environment; it just builds a path and
 * creates nothing on disk.
 */
#include "platform/application.h"

#include <cstdlib>

namespace engine {

std::filesystem::path ResolveDataDir(const std::optional<std::filesystem::path>& override) {
  if (override) return *override;
  // A variable set to empty text counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "quarrybeam";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "quarrybeam";
}

}  // namespace engine
