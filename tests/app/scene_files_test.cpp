#include <filesystem>
#include <fstream>
#include <string>
#include <typeinfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/component_registry.h"
#include "app/shell_scene.h"
#include "platform/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/world.h"
#include "shell/game_manager.h"
#include "shell/ui_actor.h"
#include "tests/support/temp_dir.h"

namespace {

using ::testing::HasSubstr;

// Names, flags and component classes of every object, depth first, one line each.
void DumpTree(const engine::GameObject& object, int depth, std::string& out) {
  out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + object.Name() + (object.ActiveSelf() ? "" : " (off)");
  for (const auto& c : object.Components()) {
    std::string name = typeid(*c).name();
    // The code-built scene keeps its own private copy of the debug-key component.
    if (auto at = name.find("12_GLOBAL__N_1"); at != std::string::npos) name.erase(at, 14);
    out += " " + name;
    if (auto* label = dynamic_cast<const engine::Label*>(c.get())) out += " \"" + label->text + "\"";
  }
  out += " @" + std::to_string(object.transform().LocalPosition().y);
  out += '\n';
  for (const engine::Transform* child : object.transform().Children()) DumpTree(child->gameObject(), depth + 1, out);
}

std::string Dump(engine::World& world) {
  std::string out;
  std::vector<const engine::GameObject*> roots;
  for (engine::Component* c : world.FindObjectsOfType<engine::Component>(true)) {
    const engine::GameObject* root = &c->transform().Root().gameObject();
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
  }
  for (const engine::GameObject* root : roots) DumpTree(*root, 0, out);
  return out;
}

class ShippedScene : public ::testing::Test {
 protected:
  // Runs `scene` a few frames in a fresh world and returns its tree.
  std::string Play(const engine::SceneDef& scene) {
    qbtest::TempDir data("qb_scene_data");
    engine::World world({.dataDir = data.path(), .assetDir = engine::DefaultAssetDir(), .seed = 1});
    world.LoadScene(scene);
    for (int i = 0; i < 5; ++i) world.Step(1.0f / 60);
    return Dump(world);
  }

  engine::AssetDatabase database{engine::DefaultAssetDir(), app::GameTypes()};
  engine::SceneErrors errors;
};

TEST_F(ShippedScene, MatchesTheSceneBuiltInCode) {
  auto scene = app::LoadCheckedScene(database, "scenes/main.json", errors);
  ASSERT_TRUE(scene) << database.Errors().front().Text();
  const std::string fromFile = Play(*scene);
  EXPECT_TRUE(errors.empty()) << errors.front().Text();
  // The shipped levels hold mines the code-built ones lack; compare down to the level's root.
  const std::string inCode = Play(app::ShellScene());
  EXPECT_EQ(fromFile.substr(0, fromFile.find("\n  Mines")) + "\n", inCode);
  EXPECT_THAT(fromFile, HasSubstr("btn_Play"));
}

TEST_F(ShippedScene, PlayButtonStartsTheGame) {
  auto scene = app::LoadCheckedScene(database, "scenes/main.json", errors);
  ASSERT_TRUE(scene);
  qbtest::TempDir data("qb_scene_data");
  engine::World world({.dataDir = data.path(), .assetDir = engine::DefaultAssetDir(), .seed = 1});
  world.LoadScene(*scene);
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);
  auto* ui = world.FindObjectOfType<Vellmark::Actors::UiActor>();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(ui->OpenMenu(), ui->menu_Home.Get());
  ASSERT_TRUE(ui->btn_Play);
  ui->btn_Play->Click();
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);
  EXPECT_TRUE(Vellmark::Managers::GameManager::Instance()->IsGameStarted());
  EXPECT_EQ(ui->OpenMenu(), ui->menu_InGame.Get()) << "\"GameStatus_Start\" opens the in-game menu";
}

TEST(ShippedAssets, PassValidationAndABrokenCopyIsNamed) {
  const engine::SceneErrors shipped = app::ValidateAssets(engine::DefaultAssetDir());
  EXPECT_TRUE(shipped.empty()) << shipped.front().Text();

  qbtest::TempDir copy("qb_assets");
  std::filesystem::copy(engine::DefaultAssetDir(), copy.path(), std::filesystem::copy_options::recursive);
  std::ofstream(copy.path() / "data/levels/slate.json")
      << R"({"asset": "GameLevel", "fields": {"name": "Slate", "useFog": "yes"}})";
  // A level whose list leaves out one of its mines breaks a tree rule.
  {
    const std::filesystem::path level = copy.path() / "prefabs/levels/basalt.json";
    nlohmann::json json = nlohmann::json::parse(std::ifstream(level));
    json["root"]["children"][0]["components"][0]["fields"]["mineActors"].erase(0);
    std::ofstream(level) << json.dump();
  }
  const engine::SceneErrors broken = app::ValidateAssets(copy.path());
  std::string all;
  for (const engine::SceneError& e : broken) all += e.Text() + "\n";
  EXPECT_THAT(all, HasSubstr("prefabs/levels/basalt.json: Basalt/Mines: GlobalMineController.mineActors: "
                             "\"Basalt/Mines/MineGroup_0/Layer_0/Mine_0_0\" is not listed\n"));
  EXPECT_THAT(all, HasSubstr("data/levels/slate.json: GameLevel.useFog: expected boolean, got string\n"));
}

}  // namespace
