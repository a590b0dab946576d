/*
 * Reads the text of a `.json` file below a root folder, given its slash-separated name. LoadText
 * first checks the name as plain text, then resolves it against the root, tests that the file
 * exists and reads it, stopping at the first step that fails. Each failure goes through Fail,
 * which tells the console, if there is one, and hands the same message to the caller.
 */
#include "platform/resources.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "platform/console.h"
#include "platform/file_read.h"

namespace engine {
namespace {

// Empty when `path` is a plain relative resource name, else why it is refused.
std::string_view RefuseReason(std::string_view path) {
  if (path.empty()) return "empty resource path";
  if (path.find('\0') != std::string_view::npos) return "resource path contains a NUL byte";
  // A backslash is a separator on some platforms; refuse it everywhere for one meaning.
  if (path.find('\\') != std::string_view::npos) return "resource path contains '\\'";
  if (path.front() == '/') return "resource path is absolute";
  // The `<=` below lets a name ending in '/' give one last empty part: for "a/" the second pass
  // has start 2, equal to the size, and the name is refused.
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (part.empty()) return "resource path has an empty part";
    if (part == "." || part == "..") return "resource path has a '.' or '..' part";
    start = end + 1;
  }
  return {};
}

}  // namespace

Resources::Resources(std::filesystem::path root, Console* console)
    : _root(std::move(root)), _console(console) {}

TextResource Resources::LoadText(std::string_view resourcePath) const {
  if (const std::string_view reason = RefuseReason(resourcePath); !reason.empty()) {
    return Fail(fmt::format("resource '{}' refused: {}", resourcePath, reason));
  }
  std::filesystem::path relative(resourcePath);
  // `+=` extends the last name, where `/=` would begin a new part: "a/b" becomes "a/b.json".
  relative += ".json";
  const std::filesystem::path file = _root / relative;

  std::string problem;
  const std::optional<std::filesystem::path> inside = ResolveInside(_root, relative, problem);
  if (!inside) return Fail(fmt::format("resource '{}' refused: it {} (tried '{}')", resourcePath, problem, file.string()));
  std::error_code ec;
  // This overload does not throw; if the check itself fails it returns false, and the resource is
  // reported as not found.
  if (!std::filesystem::exists(*inside, ec)) {
    return Fail(fmt::format("resource '{}' not found (tried '{}')", resourcePath, file.string()));
  }
  std::optional<std::string> text = ReadRegularFile(*inside, problem);
  if (!text) {
    return Fail(fmt::format("resource '{}' could not be read: it {} (tried '{}')", resourcePath, problem, file.string()));
  }
  TextResource result;
  result.text = std::move(*text);
  result.ok = true;
  return result;
}
TextResource Resources::Fail(std::string message) const {
  // Must come before the message is moved into the result.
  if (_console) _console->Error(message);
  TextResource result;
  result.error = std::move(message);
  return result;
}

std::filesystem::path DefaultAssetDir() {
  const char* fromEnv = std::getenv("QB_ASSETS");
  if (fromEnv && *fromEnv) return fromEnv;
  return QB_ASSET_DIR;
}

}  // namespace engine
