#pragma once
// Text resources under one root folder, named by slash-separated paths without the
// extension: "GameBase/gameBaseConfig" is <root>/GameBase/gameBaseConfig.json.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Console;

/// The text of one resource, or why it could not be read.
struct TextResource {
  bool ok = false;
  std::string text;   // file contents when ok
  std::string error;  // names the resource path and the file tried when not ok

  explicit operator bool() const { return ok; }
};

/// Reads resources below a root folder; never reads outside it.
class Resources {
 public:
  /// `console`, when given, also receives every load failure as an error line.
  explicit Resources(std::filesystem::path root, Console* console = nullptr);

  const std::filesystem::path& Root() const { return _root; }

  /// Reads <root>/<resourcePath>.json. Absolute paths, empty, "." and ".." parts
  /// and backslashes are refused, so a path from data cannot leave the root.
  TextResource LoadText(std::string_view resourcePath) const;

 private:
  TextResource Fail(std::string message) const;

  std::filesystem::path _root;
  Console* _console;
};

/// The assets folder: $QB_ASSETS when set and non-empty, else the one built in.
std::filesystem::path DefaultAssetDir();

}  // namespace engine
