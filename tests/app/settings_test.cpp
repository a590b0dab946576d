// The settings panel on the shipped scene: switches applied and stored at once, play paused
// while it is open, the back key, and starting over.

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/component_registry.h"
#include "app/game_session.h"
#include "app/headless_runner.h"
#include "game/common/pool_manager.h"
#include "game/presentation/settings_menu_actor.h"
#include "platform/input.h"
#include "platform/resources.h"
#include "platform/services/audio_player.h"
#include "platform/services/haptics_player.h"
#include "platform/settings_store.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "shell/sound_manager.h"
#include "shell/vibration_manager.h"
#include "tests/support/run_output.h"
#include "tests/support/shipped_scene.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKey = "__ENTITY(SettingsData)#default";

class SettingsScene : public qbtest::ShippedScene {
 protected:
  void Launch() {
    ShippedScene::Launch(9);
    menu = world->FindObjectOfType<Game::SettingsMenuActor>();
    ASSERT_NE(menu, nullptr);
  }
  void Key(engine::Key key) {
    world->input().FeedKeyDown(key);
    Frames(1);
  }
  std::string Text(const std::string& name) { return Object(name).GetComponent<engine::Label>()->text; }
  bool Shown(const std::string& name) { return Object(name).ActiveInHierarchy(); }
  // Shots fired over the next `frames` frames: balls that leave the pool.
  int ShotsOver(int frames) {
    const std::vector<Game::IPoolItem*>& balls = Game::PoolManager::Instance()->Items(Game::PoolItemTypes::Ball);
    std::vector<bool> busy(balls.size());
    int shots = 0;
    for (int f = 0; f < frames; ++f) {
      for (std::size_t i = 0; i < balls.size() && i < busy.size(); ++i) {
        const bool now = balls[i] && !balls[i]->IsAvailable();
        shots += now && !busy[i];
        busy[i] = now;
      }
      Frames(1);
    }
    return shots;
  }
  engine::RecordingAudioPlayer& Sounds() {
    return dynamic_cast<engine::RecordingAudioPlayer&>(*Vellmark::Managers::SoundManager::Instance()->player());
  }
  engine::RecordingHapticsPlayer& Haptics() {
    return dynamic_cast<engine::RecordingHapticsPlayer&>(*Vellmark::Managers::VibrationManager::Instance()->player);
  }

  Game::SettingsMenuActor* menu = nullptr;
};

// Each switch acts at once, is stored at once, and is what the next launch starts with.
TEST_F(SettingsScene, SwitchesApplyAtOnceAndOutliveARelaunch) {
  Launch();
  EXPECT_FALSE(Shown("pnl_Settings"));
  Click("btn_Settings");
  ASSERT_TRUE(Shown("pnl_Settings"));
  EXPECT_EQ(Text("txt_Sound"), "SOUND: ON");
  Click("btn_Sound");
  Click("btn_Haptics");
  EXPECT_EQ(Text("txt_Sound"), "SOUND: OFF");
  EXPECT_EQ(Text("txt_Haptics"), "HAPTICS: OFF");
  EXPECT_FALSE(Sounds().SoundOn());
  EXPECT_FALSE(Vellmark::Managers::VibrationManager::Instance()->enabled);
  Sounds().Clear();
  Haptics().Clear();
  Click("btn_Music");  // a click with sound off is silent
  EXPECT_TRUE(Sounds().Played().empty());
  Vellmark::Managers::VibrationManager::Instance()->TriggerLightImpact();
  EXPECT_TRUE(Haptics().Played().empty());
  EXPECT_EQ(nlohmann::json::parse(world->settings().GetString(kKey)),
            nlohmann::json::parse(R"({"sound":false,"music":false,"haptics":false})"));

  Click("btn_Sound");  // sound back on, music and haptics stay off
  Launch();
  EXPECT_EQ(Text("txt_Sound"), "SOUND: ON");
  EXPECT_EQ(Text("txt_Music"), "MUSIC: OFF");
  EXPECT_EQ(Text("txt_Haptics"), "HAPTICS: OFF");
  EXPECT_TRUE(Sounds().SoundOn());
  Click("btn_Play");
  EXPECT_FALSE(Sounds().MusicPlaying()) << "music off survives the relaunch";
  EXPECT_FALSE(Vellmark::Managers::VibrationManager::Instance()->enabled);
}

// A stored record that cannot be trusted gives the defaults for what is wrong, is kept
// aside, and says so; one with a field missing keeps the others.
TEST_F(SettingsScene, BadOrMissingStoredValuesAreRepaired) {
  struct Case {
    const char* stored;
    const char* shown;  // sound, music, haptics
    bool reported;
  } cases[] = {
      {R"({"music":false})", "ON OFF ON", false},
      {R"({"sound":"yes","music":false,"haptics":false})", "ON ON ON", true},
      {R"([1,2])", "ON ON ON", true},
      {R"(not json)", "ON ON ON", true},
  };
  for (const Case& c : cases) {
    world.reset();
    engine::SettingsDatabase(data.path() / "settings.sqlite3")
        .Commit({{kKey, c.stored}, {std::string(kKey) + ".unreadable", std::nullopt}});
    Launch();
    auto word = [&](const char* name) {
      const std::string text = Text(name);
      return text.substr(text.find(": ") + 2);
    };
    EXPECT_EQ(word("txt_Sound") + " " + word("txt_Music") + " " + word("txt_Haptics"), c.shown) << c.stored;
    EXPECT_EQ(world->console().ErrorCount() > 0, c.reported) << c.stored;
    EXPECT_EQ(world->settings().HasKey(std::string(kKey) + ".unreadable"), c.reported) << c.stored;
  }
}

// While the panel is open no turret fires; the upgrade panel under it keeps play paused
// after it closes. Escape closes the panel first, opens it during play, quits from home.
TEST_F(SettingsScene, ThePanelPausesPlayAndTheBackKeyClosesItFirst) {
  Launch();
  Key(engine::Key::Escape);
  EXPECT_TRUE(world->QuitRequested()) << "Escape on the home screen quits";

  Launch();
  Click("btn_Play");
  ASSERT_GT(ShotsOver(30), 0);
  Key(engine::Key::Escape);
  EXPECT_TRUE(menu->IsOpen()) << "Escape during play opens the panel";
  EXPECT_EQ(ShotsOver(40), 0) << "a turret fired under the open panel";
  Key(engine::Key::Escape);
  EXPECT_FALSE(menu->IsOpen());
  EXPECT_FALSE(world->QuitRequested());
  EXPECT_GT(ShotsOver(30), 0) << "play did not resume";

  Click("btn_UpgradeMenu");
  Click("btn_Settings");
  Click("btn_SettingsClose");
  EXPECT_FALSE(Shown("pnl_Settings"));
  EXPECT_EQ(ShotsOver(40), 0) << "closing settings resumed play under the open upgrade panel";
}

// The headless runner over one data folder: play, start over from the panel, launch again.
TEST(ResetProgress, PlayResetAndRelaunchGiveANewGameAndKeepTheSwitches) {
  qbtest::TempDir temp{"qb_reset"};
  std::ostringstream out, err;
  auto run = [&](const std::string& script, double seconds, bool autoplay) {
    const fs::path file = temp.path() / "script.json";
    std::ofstream(file) << script;
    app::HeadlessOptions options;
    options.seconds = seconds;
    options.fixedDt = qbtest::ShippedScene::kStep;
    options.dataDir = temp.path() / "data";
    options.inputScript = file;
    options.autoplay = autoplay;
    out.str("");
    err.str("");
    EXPECT_EQ(app::RunHeadless(options, out, err), 0) << err.str();
    return qbtest::LastLine(out.str());
  };
  nlohmann::json played = run("[]", 240, true);
  ASSERT_TRUE(played.is_object()) << out.str();
  ASSERT_GT(played["unlocked"], 1);
  ASSERT_GT(played["minesBroken"], 0);
  ASSERT_GT(played["money"], 0);

  nlohmann::json reset = run(R"([{"at":0.5,"click":"btn_Settings"},{"at":1,"click":"btn_Sound"},
                                 {"at":1.5,"click":"btn_ResetProgress"},{"at":2,"click":"btn_ResetConfirm"}])",
                             4, false);
  EXPECT_NE(out.str().find("Progress reset"), std::string::npos) << out.str();
  for (const nlohmann::json& summary : {reset, run("[]", 1, false)}) {
    EXPECT_EQ(summary["money"], 0) << summary;
    EXPECT_EQ(summary["unlocked"], 1) << summary;
    EXPECT_EQ(summary["minesBroken"], 0) << summary;
    EXPECT_EQ(summary["level"], 0) << summary;
    EXPECT_EQ(summary["menu"], "menu_Home") << summary;
    EXPECT_EQ(summary["errors"], 0) << out.str();
  }
  std::string stored;
  for (const auto& [key, value] : engine::SettingsDatabase(temp.path() / "data" / "settings.sqlite3").ReadAll()) {
    if (key == kKey) stored = value;
  }
  EXPECT_EQ(nlohmann::json::parse(stored, nullptr, false)["sound"], false) << "the switches stay";
}

}  // namespace
