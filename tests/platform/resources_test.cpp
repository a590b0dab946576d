/*
 * Checks how Resources turns a resource path into a JSON file under its root, and how
 * DefaultAssetDir picks the asset folder. The fixture builds a root in a temporary folder with a
 * real file just outside it, and each test then loads text by path and looks at the text or the
 * error. ScopedEnv changes the environment for the folder test and puts it back afterwards.
 */
#include "platform/resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/console.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace std::string_literals;

// Creates the parent folders first, since a stream does not make them. Binary mode keeps line ends
// as given, and the temporary stream is closed at the end of the statement, so the file is
// complete on return.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// <tmp>/<unique>/resources is the root; <tmp>/<unique>/secret.json sits just outside it
// so a path that escaped would find a real file rather than fail for another reason.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _root = _base / "resources";
    WriteFile(_base / "secret.json", "outside");
    fs::create_directories(_root);
  }

  qbtest::TempDir _temp{"qb_resources"};
  // Has to follow _temp, because members are initialised in order of declaration and this one
  // reads the folder's path.
  fs::path _base = _temp.path();
  fs::path _root;
  Console _console;
};

TEST_F(ResourcesTest, ReadsFileNamedByResourcePathExactly) {
  // The s suffix keeps the characters after the embedded zero, which a plain C string would cut
  // off. Together with the CR LF this shows that the text is passed on byte for byte.
  const std::string text = "{\"a\": 1}\r\n\0tail"s;
  WriteFile(_root / "GameBase" / "gameBaseConfig.json", text);
  WriteFile(_root / "empty.json", "");

  const Resources resources(_root);
  const TextResource loaded = resources.LoadText("GameBase/gameBaseConfig");
  ASSERT_TRUE(loaded) << loaded.error;
  EXPECT_EQ(loaded.text, text);

  const TextResource empty = resources.LoadText("empty");
  ASSERT_TRUE(empty) << empty.error;
  EXPECT_EQ(empty.text, "");
}

TEST_F(ResourcesTest, MissingResourceNamesResourceAndFileTried) {
  // A folder with the name of the wanted file: it exists, yet must be reported like a missing
  // resource.
  fs::create_directories(_root / "Folder.json");
  ConsoleCapture capture(_console);
  const Resources resources(_root, &_console);

  for (const char* path : {"GameBase/absent", "Folder"}) {
    const TextResource loaded = resources.LoadText(path);
    EXPECT_FALSE(loaded);
    EXPECT_THAT(loaded.error, HasSubstr(fmt::format("'{}'", path)));
    EXPECT_THAT(loaded.error, HasSubstr(((_root / path).string() + ".json")));
    // The console receives the same text that the caller finds in error.
    EXPECT_TRUE(capture.Contains(LogType::Error, loaded.error));
  }
}

TEST_F(ResourcesTest, RefusesPathsThatCouldLeaveRoot) {
  const Resources resources(_root);
  // Given without .json, as resource paths are, so adding the extension would name the existing
  // secret.json.
  const std::string absolute = (_base / "secret").string();
  for (const std::string& path :
       {std::string("../secret"), std::string("GameBase/../../secret"), absolute,
        std::string("..\\secret"), std::string(""), std::string("./secret"),
        std::string("a//b"), std::string("GameBase/"), std::string("sec\0ret", 7)}) {
    // The list covers parent steps, an absolute path, a backslash, dot and empty segments, and a
    // zero byte, whose string needs the explicit length 7 to keep the part behind it. Looking for
    // "refused" tells these apart from a file that is merely missing.
    const TextResource loaded = resources.LoadText(path);
    EXPECT_FALSE(loaded) << path;
    EXPECT_TRUE(loaded.text.empty()) << path;
    EXPECT_THAT(loaded.error, HasSubstr("refused")) << path;
  }
}

// Sets or clears one environment variable for its lifetime, then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : _name(name) {
    // The old value is copied, because the pointer from getenv may become invalid once the
    // variable is changed.
    if (const char* old = std::getenv(name)) _old = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // An unset optional means the variable did not exist before, so it is removed rather than set
    // to an empty text.
    if (_old) {
      ::setenv(_name, _old->c_str(), 1);
    } else {
      ::unsetenv(_name);
    }
  }
  // A copy would restore the variable a second time, possibly over a newer value.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Just the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* _name;
  std::optional<std::string> _old;
};

TEST(ResourcesAssetDir, EnvironmentOverridesBuiltInFolder) {
  {
    ScopedEnv env("QB_ASSETS", nullptr);
    EXPECT_EQ(DefaultAssetDir(), fs::path(QB_ASSET_DIR));
  }
  {
    ScopedEnv env("QB_ASSETS", "");
    EXPECT_EQ(DefaultAssetDir(), fs::path(QB_ASSET_DIR));
  }
  ScopedEnv env("QB_ASSETS", "/elsewhere/assets");
  EXPECT_EQ(DefaultAssetDir(), fs::path("/elsewhere/assets"));
}

}  // namespace
}  // namespace engine
