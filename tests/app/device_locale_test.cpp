// A device that writes decimal commas: the game takes its culture at start-up and the short
// numbers on screen follow it, while money, the command line, scripts and assets keep their
// own fixed forms.

#include <cstdio>
#include <cstdlib>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/component_registry.h"
#include "app/game_session.h"
#include "game/mines/mine_actor.h"
#include "platform/resources.h"
#include "platform/text/number_format.h"
#include "platform/ui/label.h"
#include "platform/world.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLocale = "de_DE.UTF-8";

class DeviceLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installed locale, else one compiled from the system's locale sources (package
    // "locales") into a folder of the test's own.
    if (!std::setlocale(LC_NUMERIC, kLocale)) {
      const std::string command =
          fmt::format("localedef -i de_DE -f UTF-8 '{}' >/dev/null 2>&1", (dir.path() / kLocale).string());
      (void)std::system(command.c_str());  // warnings make it exit non-zero; the folder tells
      ASSERT_TRUE(fs::exists(dir.path() / kLocale)) << "cannot make " << kLocale << ": is the package locales installed?";
      locpath = dir.path().string();
      setenv("LOCPATH", locpath.c_str(), 1);
    }
    std::setlocale(LC_NUMERIC, "C");
  }
  void TearDown() override {
    unsetenv("LC_ALL");
    std::setlocale(LC_NUMERIC, "C");
  }

  qbtest::TempDir dir{"qb_locale"};
  std::string locpath;
};

TEST_F(DeviceLocale, ShortNumbersOnScreenFollowTheDevicesDecimalComma) {
  setenv("LC_ALL", kLocale, 1);
  ASSERT_TRUE(engine::UseDeviceNumberCulture());
  EXPECT_EQ(engine::NumberCulture::Current().decimalSeparator, ',');
  EXPECT_EQ(engine::FormatCurrency(1234.5), "$1,234.50") << "money keeps its own culture";

  engine::AssetDatabase database(engine::DefaultAssetDir(), app::GameTypes());
  engine::SceneErrors errors;
  auto scene = app::LoadCheckedScene(database, app::kMainScene, errors);
  ASSERT_TRUE(scene);
  engine::World world(engine::WorldOptions{.dataDir = dir.path() / "data", .assetDir = engine::DefaultAssetDir()});
  world.LoadScene(*scene);
  for (int i = 0; i < 6; ++i) world.Step(1.0f / 60);
  const auto* mine = world.FindObjectOfType<Game::Scripts::Actors::Mine::MineActor>();
  ASSERT_TRUE(mine && mine->countText);
  EXPECT_TRUE(std::regex_match(mine->countText->text, std::regex(R"(\d+,\d\d K)"))) << mine->countText->text;
}

// The program itself under that locale: flags, the script and the assets still read their
// numbers with points, and the run plays.
TEST_F(DeviceLocale, TheProgramReadsItsFlagsScriptAndAssetsUnderADecimalCommaLocale) {
  const fs::path script = dir.path() / "script.json";
  std::ofstream(script) << R"([{"at":0.25,"click":"btn_Play"},
                               {"at":0.5,"drag":{"from":[270,130],"to":[340,130],"seconds":0.25}}])";
  const std::string command =
      fmt::format("env LC_ALL={} {} '{}/quarrybeam' --headless --seconds 1.5 --fixed-dt 0.05 --data-dir '{}' "
                  "--input '{}' 2>&1",
                  kLocale, locpath.empty() ? "" : "LOCPATH='" + locpath + "'", QB_BIN_DIR,
                  (dir.path() / "data").string(), script.string());
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
  ASSERT_TRUE(pipe);
  std::string output, last;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe.get())) {
    output += buffer;
    if (buffer[0] == '{') last = buffer;
  }
  const int status = pclose(pipe.release());
  ASSERT_EQ(status, 0) << output;
  nlohmann::json summary = nlohmann::json::parse(last, nullptr, false);
  ASSERT_TRUE(summary.is_object()) << output;
  EXPECT_EQ(summary["frames"], 30);
  EXPECT_EQ(summary["status"], "Playing");
  EXPECT_EQ(summary["errors"], 0) << output;
}

}  // namespace
