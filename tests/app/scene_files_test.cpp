/*
 * Checks the shipped assets in two ways. The ShippedScene tests load the real main scene into a
 * world, let its start-up timers run out and then play it by pointer presses and frame steps,
 * reading the results from the game's managers and UI objects. The ShippedAssets tests run the
 * validator on the shipped directory and on temporary copies with a fault put in, and compare the
 * text of the errors. One of them also loads each broken copy as the game does, so that validator
 * and game must agree on what they refuse.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/asset_validation.h"
#include "app/component_registry.h"
#include "game/common/pool_manager.h"
#include "game/economy/data_manager.h"
#include "game/economy/laser_upgrade_data.h"
#include "game/economy/money_data.h"
#include "game/lasers/ball_actor.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "game/mines/mine_data.h"
#include "game/presentation/camera_controller.h"
#include "platform/console.h"
#include "platform/input.h"
#include "platform/render/camera.h"
#include "platform/render/virtual_camera.h"
#include "platform/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "shell/game_data.h"
#include "shell/game_manager.h"
#include "shell/ui_actor.h"
#include "tests/support/temp_dir.h"

namespace {

using ::testing::HasSubstr;

// Every fault, one a line; safe to print when there is none.
std::string AllText(const engine::SceneErrors& errors) {
  // Each error ends with a newline, so comparing the whole text with one message plus a newline
  // also proves that there was no other error.
  std::string all;
  for (const engine::SceneError& e : errors) all += e.Text() + "\n";
  return all;
}

class ShippedScene : public ::testing::Test {
 protected:
  void SetUp() override {
    auto scene = app::LoadCheckedScene(database, "scenes/main.json", errors);
    ASSERT_TRUE(scene) << AllText(database.Errors());
    world = std::make_unique<engine::World>(
        engine::WorldOptions{.dataDir = data.path(), .assetDir = engine::DefaultAssetDir(), .seed = 1});
    // Attached before the scene loads, so errors logged while loading and starting are counted as
    // well.
    console = std::make_unique<engine::ConsoleCapture>(world->console());
    world->LoadScene(*scene);
    ASSERT_TRUE(errors.empty()) << AllText(errors);
    Frames(6);  // the start-up timers: records 0.01 s, units 0.011 s, first turret 0.02 s, layers a frame on
  }
  // The capture is attached to the world's console, so it has to go before the world does.
  void TearDown() override {
    console.reset();
    world.reset();
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(1.0f / 60);
  }
  // Presses and releases the pointer in the middle of a UI object, through the event system.
  void Press(const std::string& name) {
    // Find does not return objects that are switched off, so pressing a button in a closed panel
    // fails here. The assertion leaves only this helper; the calling test goes on.
    engine::GameObject* object = world->Find(name);
    ASSERT_NE(object, nullptr) << name;
    const glm::vec2 at = object->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    // Press and release each get a frame of their own. Fed without a step between them, the press
    // could be overwritten before the event system saw it.
    world->input().FeedPointer(true, at);
    Frames(1);
    world->input().FeedPointer(false, at);
    Frames(1);
  }
  float Money() { return Game::Managers::DataManager::Instance()->Money(); }
  int BallsInFlight() {
    int n = 0;
    for (Game::IPoolItem* item : Game::PoolManager::Instance()->Items(Game::PoolItemTypes::Ball)) {
      // Adds 1 for each pooled ball that is in use, since the bool converts to 0 or 1.
      n += !item->IsAvailable();
    }
    return n;
  }

  qbtest::TempDir data{"qb_scene_data"};
  engine::AssetDatabase database{engine::DefaultAssetDir(), app::GameTypes()};
  engine::SceneErrors errors;
  // The world and the capture come after the directory and the database they use, so they are also
  // destroyed before them.
  std::unique_ptr<engine::World> world;
  std::unique_ptr<engine::ConsoleCapture> console;
};

TEST_F(ShippedScene, HoldsTheObjectsAPlayerTouches) {
  // The upgrade buttons wait in the closed panel, so inactive buttons count too.
  auto exists = [&](std::string_view name) {
    // Find covers the active objects. The search that includes inactive ones looks at buttons
    // alone, so a hidden object of another kind would count as absent.
    if (world->Find(name)) return true;
    for (engine::Button* button : world->FindObjectsOfType<engine::Button>(true)) {
      if (button->gameObject().Name() == name) return true;
    }
    return false;
  };
  for (const char* name : {"btn_Play", "btn_Upgrade_Income", "btn_Upgrade_Power", "btn_Upgrade_AttackCapacity",
                           "btn_Upgrade_TurnSpeed", "btn_Upgrade_FireRate", "btn_UpgradeMenu", "btn_UpgradeClose",
                           "btn_Unlock", "Joystick", "Laser_0", "Laser_1", "Laser_2", "Laser_3", "Laser_4"}) {
    EXPECT_TRUE(exists(name)) << name;
  }
  auto& lasers = Game::LaserManager::Instance()->lasers;
  ASSERT_EQ(lasers.size(), 5u);
  for (std::size_t i = 0; i < lasers.size(); ++i) {
    // List position, LaserID and object name must agree, because a turret is reached by any of the
    // three: lasers[1] has to be ID 1 and "Laser_1".
    EXPECT_EQ(lasers[i]->LaserID, static_cast<int>(i));
    EXPECT_EQ(lasers[i]->gameObject().Name(), fmt::format("Laser_{}", i));
  }
  EXPECT_EQ(Game::LaserManager::Instance()->CurrentLaserID(), 0) << "the first turret is current after start-up";
  EXPECT_TRUE(lasers[0]->IsUnlocked()) << "the first turret costs nothing";
  EXPECT_FALSE(lasers[1]->IsUnlocked());
  // Only the pool's last entry, the projectiles, is made at start, before the first shot;
  // the others fill on demand.
  const auto& pools = *Game::PoolManager::Instance();
  ASSERT_FALSE(pools.CreatablePoolItems.empty());
  const Game::CreatablePoolItemProperty& last = pools.CreatablePoolItems.back();
  EXPECT_EQ(last.PoolItemType, Game::PoolItemTypes::Ball);
  EXPECT_EQ(last.SpawnCount, 40);
  for (const Game::CreatablePoolItemProperty& entry : pools.CreatablePoolItems) {
    // No shot has been fired yet, so the 40 balls come from the pool's SpawnCount alone.
    const std::size_t expected = entry.PoolItemType == Game::PoolItemTypes::Ball ? 40u : 0u;
    EXPECT_EQ(pools.Items(entry.PoolItemType).size(), expected) << static_cast<int>(entry.PoolItemType);
  }
}

TEST_F(ShippedScene, PlayButtonStartsTheGame) {
  auto* ui = world->FindObjectOfType<Vellmark::Actors::UiActor>();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->OpenMenu(), ui->menu_Home.Get());
  Press("btn_Play");
  // Press has already run two frames; these two more let the menu change follow the click.
  Frames(2);
  EXPECT_TRUE(Vellmark::Managers::GameManager::Instance()->IsGameStarted());
  EXPECT_EQ(ui->OpenMenu(), ui->menu_InGame.Get()) << "\"GameStatus_Start\" opens the in-game menu";
}

// From the play button to money on the counter: the first turret fires into its group's
// inner layer and earns.
TEST_F(ShippedScene, PlayFiresShotsThatEarnMoney) {
  const float before = Money();
  // One second on the home menu, to show that time alone neither fires nor earns.
  Frames(60);
  EXPECT_EQ(BallsInFlight(), 0) << "nothing fires on the home menu";
  EXPECT_EQ(Money(), before);

  Press("btn_Play");
  int mostInFlight = 0;
  // Five seconds of play. The peak is taken frame by frame because balls go back to the pool, so a
  // single look at the end might find none.
  for (int i = 0; i < 5 * 60; ++i) {
    Frames(1);
    mostInFlight = std::max(mostInFlight, BallsInFlight());
  }
  EXPECT_GT(mostInFlight, 0);
  EXPECT_GT(Money(), before);
  const engine::Label* counter = world->Find("txt_money")->GetComponent<engine::Label>();
  EXPECT_THAT(counter->text, HasSubstr("<sprite=2> ")) << "the counter shows the new total";
  // The prefix check alone would also pass for a counter still at zero.
  EXPECT_NE(counter->text, "<sprite=2> 0");
  // Covers everything since the scene was loaded, not just the shots.
  EXPECT_EQ(console->Count(engine::LogType::Error), 0);
}

TEST_F(ShippedScene, UpgradePanelOpensAndClosesByItsButtons) {
  Press("btn_Play");
  Frames(2);
  // A null result means that the panel is closed, since Find passes over inactive objects.
  EXPECT_EQ(world->Find("pnl_UpgradeHolder"), nullptr) << "starting play closes the panel";
  Press("btn_UpgradeMenu");
  ASSERT_NE(world->Find("pnl_UpgradeHolder"), nullptr);
  Press("btn_UpgradeClose");
  EXPECT_EQ(world->Find("pnl_UpgradeHolder"), nullptr);
  const float before = Money();
  // Two seconds, time enough for new shots to be fired and to pay out.
  Frames(120);
  EXPECT_GT(Money(), before) << "the turrets fire again once the panel is closed";
}

TEST_F(ShippedScene, EveryTurretHasACameraThatFollowsIt) {
  auto* cameras = world->FindObjectOfType<Game::CameraController>();
  ASSERT_NE(cameras, nullptr);
  ASSERT_EQ(cameras->virtualCameras.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    engine::VirtualCamera* camera = cameras->virtualCameras[static_cast<std::size_t>(i)].Get();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->follow) << i;
    // The camera may follow a part inside the turret, so the roots of the two trees are compared,
    // not the objects themselves.
    EXPECT_EQ(&camera->follow->transform().Root(), &world->Find(fmt::format("Laser_{}", i))->transform().Root());
    // The camera with the highest priority is the live one: 11 for turret 0 against 1 for the
    // others.
    EXPECT_EQ(camera->priority, i == 0 ? 11 : 1) << "the first turret's camera is live";
  }
  const auto& lo = cameras->minZoomCameraSystemProperty;
  const auto& hi = cameras->maxZoomCameraSystemProperty;
  EXPECT_LT(lo.fov, hi.fov);
  EXPECT_LT(lo.offset.y, hi.offset.y) << "a cleared layer moves the camera out";
}

TEST(ShippedAssets, PassValidationAndABrokenCopyIsNamed) {
  // The shipped files must pass first; otherwise the errors found in the copy would prove little.
  const engine::SceneErrors shipped = app::ValidateAssets(engine::DefaultAssetDir());
  EXPECT_TRUE(shipped.empty()) << AllText(shipped);

  qbtest::TempDir copy("qb_assets");
  std::filesystem::copy(engine::DefaultAssetDir(), copy.path(), std::filesystem::copy_options::recursive);
  // Replaces the whole file with one whose useFog is text where a boolean belongs.
  std::ofstream(copy.path() / "data/levels/slate.json")
      << R"({"asset": "GameLevel", "fields": {"name": "Slate", "useFog": "yes"}})";
  // A level whose list leaves out one of its mines breaks a tree rule.
  {
    const std::filesystem::path level = copy.path() / "prefabs/levels/basalt.json";
    nlohmann::json json = nlohmann::json::parse(std::ifstream(level));
    // Takes the first mine off the list but leaves its object in the tree, so the tree holds a
    // mine that the controller does not know.
    json["root"]["children"][0]["components"][0]["fields"]["mineActors"].erase(0);
    std::ofstream(level) << json.dump();
  }
  // Both faults are looked for in one result, so validation has to carry on after the first one.
  const std::string all = AllText(app::ValidateAssets(copy.path()));
  EXPECT_THAT(all, HasSubstr("prefabs/levels/basalt.json: Basalt/Mines: GlobalMineController.mineActors: "
                             "\"Basalt/Mines/MineGroup_0/Layer_0/Mine_0_0\" is not listed\n"));
  EXPECT_THAT(all, HasSubstr("data/levels/slate.json: GameLevel.useFog: expected boolean, got string\n"));
}

// The game refuses to play what check-assets refuses, each fault said once where it is: a
// data asset's own value on the asset, a level's tree on the level, levels included.
TEST(ShippedAssets, TheGameAndCheckAssetsRefuseTheSameFaultsOnce) {
  using Edit = std::function<void(nlohmann::json&)>;
  // Changes the parsed file in place, before it is written back to the copy.
  struct Case {
    const char* what;
    const char* file;
    Edit edit;
    const char* fault;
  };
  // Gives the fields of one component on a named object. The explicit reference return type
  // matters: with plain auto the edits would go into a copy and be lost.
  auto component = [](nlohmann::json& scene, const char* object, const char* type) -> nlohmann::json& {
    for (nlohmann::json& o : scene["objects"]) {
      if (o["name"] != object) continue;
      for (nlohmann::json& c : o["components"]) {
        if (c["type"] == type) return c["fields"];
      }
    }
    // Throws when nothing matches, so a renamed object breaks the test loudly and the edit is not
    // silently skipped.
    throw std::runtime_error(fmt::format("no {} on {}", type, object));
  };
  // Each case makes a single fault in one file. The earn of 3e38 still fits in a float, whose
  // largest value is about 3.4e38, so it is the validator's own limit that refuses it. In the
  // duplicate case the copy goes in at position 1, which is the index the message names.
  const Case cases[] = {
      {"a kind without health", "data/mines/gold.json",
       [](nlohmann::json& j) { j["fields"]["mineProperty"]["health"] = 0; },
       "data/mines/gold.json: mineProperty.health: must be above 0"},
      {"a kind that takes money", "data/mines/gold.json",
       [](nlohmann::json& j) { j["fields"]["mineProperty"]["earn"] = -30; },
       "data/mines/gold.json: mineProperty.earn: must be 0 or above"},
      {"a kind whose pay-out overflows", "data/mines/gold.json",
       [](nlohmann::json& j) { j["fields"]["mineProperty"]["earn"] = 3e38; },
       "data/mines/gold.json: mineProperty.earn: must be at most 8.10196e+36"},
      {"a turret that takes money", "data/lasers/laser_0.json",
       [](nlohmann::json& j) { j["fields"]["laserProperty"]["attackPower"] = -100; },
       "data/lasers/laser_0.json: laserProperty.attackPower: must be 0 or above"},
      {"a mine listed twice in a level", "prefabs/levels/basalt.json",
       [](nlohmann::json& j) {
         nlohmann::json& list = j["root"]["children"][0]["components"][0]["fields"]["mineActors"];
         list.insert(list.begin() + 1, list[0]);
       },
       "prefabs/levels/basalt.json: Basalt/Mines: GlobalMineController.mineActors[1]: "
       "\"Basalt/Mines/MineGroup_0/Layer_0/Mine_0_0\" is listed twice"},
      {"no level to play", "scenes/main.json",
       [&](nlohmann::json& j) {
         nlohmann::json& levels = component(j, "LevelManager", "LevelManagerOverride");
         for (const char* list : {"tutorialLevels", "orderedLevels", "randomLevels"}) levels[list] = nlohmann::json::array();
       },
       "scenes/main.json: LevelManager: LevelManager: no level to play: every level list is empty"},
      {"a pool that never fills", "scenes/main.json",
       [&](nlohmann::json& j) { component(j, "PoolManager", "PoolManager")["CreatablePoolItems"][0]["SpawnCount"] = 1000000; },
       "scenes/main.json: PoolManager: PoolManager.CreatablePoolItems[0].SpawnCount: 1000000 is outside 0..1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new copy for each case, so that faults do not add up from one to the next.
    qbtest::TempDir copy("qb_assets");
    std::filesystem::copy(engine::DefaultAssetDir(), copy.path(), std::filesystem::copy_options::recursive);
    nlohmann::json json = nlohmann::json::parse(std::ifstream(copy.path() / c.file));
    c.edit(json);
    std::ofstream(copy.path() / c.file) << json.dump(1);

    // Compares the full text, so a second report of the same fault or a follow-on error would fail
    // the test too.
    EXPECT_EQ(AllText(app::ValidateAssets(copy.path())), std::string(c.fault) + "\n");
    engine::AssetDatabase database(copy.path(), app::GameTypes());
    engine::SceneErrors errors;
    // Loads the copy the way the game does, with a database of its own that knows nothing of the
    // validator's run.
    EXPECT_FALSE(app::LoadCheckedScene(database, app::kMainScene, errors));
    // A fault may be recorded by the database or by the scene check. Joined, the two must still
    // name it exactly once.
    EXPECT_EQ(AllText(database.Errors()) + AllText(errors), std::string(c.fault) + "\n");
  }

  qbtest::TempDir empty("qb_assets");
  // Only the resources are copied, which leaves the missing scene as the one thing to report.
  std::filesystem::copy(engine::DefaultAssetDir() / "resources", empty.path() / "resources",
                        std::filesystem::copy_options::recursive);
  EXPECT_EQ(AllText(app::ValidateAssets(empty.path())), "scenes/main.json: missing: it is the scene the game plays\n");
}

// check-assets meets what the game meets on disk without aborting or hanging.
TEST(ShippedAssets, CheckAssetsNamesFilesThatAreNoPlainFiles) {
  qbtest::TempDir copy("qb_assets");
  std::filesystem::copy(engine::DefaultAssetDir(), copy.path(), std::filesystem::copy_options::recursive);
  const std::filesystem::path config = copy.path() / "resources/GameBase/gameBaseConfig.json";
  // The real file has to go first, because mkfifo fails on a path that already exists. Reading the
  // FIFO in its place would wait for a writer that never comes.
  std::filesystem::remove(config);
  ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0);
  // A link that points to itself, so resolving it can never reach a file.
  std::filesystem::create_symlink("loop.json", copy.path() / "data/loop.json");
  // Leads from data back up to the root of the copy. A walk that followed directory links would go
  // round through data/again/data/again and onwards.
  std::filesystem::create_directory_symlink("..", copy.path() / "data/again");
  const std::string all = AllText(app::ValidateAssets(copy.path()));
  EXPECT_THAT(all, HasSubstr("data/loop.json: path \"data/loop.json\" cannot be resolved"));
  EXPECT_THAT(all, HasSubstr("resources/GameBase/gameBaseConfig.json: resource 'GameBase/gameBaseConfig' could not be "
                             "read: it is not a regular file"));
  // One newline for each error: the self-link and the FIFO are reported, and the directory link
  // adds nothing.
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2) << all;
}

}  // namespace
