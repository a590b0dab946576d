/*
 * Builds a playable scene in code: managers, camera, event system, debug keys and a canvas with
 * its menus. ShellScene hands out only a name and the Build function, so nothing is created until
 * the scene is built. Build uses Panel as the base for each menu, button and label, and stores the
 * ones the UI actor works with in that actor's fields. MakeLevel supplies the level definitions,
 * which differ only in name and colour.
 */
#include "app/shell_scene.h"

#include <memory>
#include <string>

#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "shell/analytics_manager.h"
#include "shell/game_manager.h"
#include "shell/level_manager_override.h"
#include "shell/ui_actor.h"
#include "shell/vibration_manager.h"

namespace app {

namespace {

using Vellmark::Managers::LevelManager;

// Binds the debug keys to the level manager's debug operations.
class DebugLevelKeys : public engine::Component {
 protected:
  // The manager is looked up on each update, so the keys simply do nothing while there is none.
  void Update() override {
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    if (world().input().KeyDown(engine::Key::F9)) levels->Debug_LevelComplete();
    if (world().input().KeyDown(engine::Key::F10)) levels->Debug_LevelFailed();
  }
};

// A UI object filling `anchorMin`..`anchorMax` of its parent, offset by `size` when the
// anchors meet.
engine::GameObject& Panel(engine::World& world, engine::Transform& parent, std::string name, glm::vec2 anchorMin,
                          glm::vec2 anchorMax, glm::vec2 size = {0, 0}, glm::vec2 position = {0, 0}) {
  // With the default size and position, anchors {0,0} to {1,1} make the object cover its parent
  // exactly. Where the anchors meet in one point, as for buttons and labels, `size` is the full
  // size.
  engine::GameObject& object = world.CreateObject(std::move(name), &parent);
  auto& rect = object.AddComponent<engine::RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.sizeDelta = size;
  rect.anchoredPosition = position;
  return object;
}

// Centred on the parent, so `position` is an offset from its middle: {0, -250} puts a button in
// the lower half. The size is fixed at 320 by 110.
engine::Button& MakeButton(engine::World& world, engine::Transform& parent, std::string name, glm::vec2 position) {
  engine::GameObject& object = Panel(world, parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {320, 110}, position);
  object.AddComponent<engine::Image>().sprite = "button";
  return object.AddComponent<engine::Button>();
}

engine::Label& MakeLabel(engine::World& world, engine::Transform& parent, std::string name, std::string text,
                         glm::vec2 position) {
  engine::GameObject& object = Panel(world, parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, {480, 80}, position);
  auto& label = object.AddComponent<engine::Label>();
  label.text = std::move(text);
  // Text takes no pointer hits, so a label lying over a button does not swallow its clicks.
  label.raycastTarget = false;
  return label;
}

// One colour serves as both camera background and fog, so distant things fade into the sky without
// a visible edge.
std::shared_ptr<GameLevel> MakeLevel(std::string name, engine::Color sky) {
  auto level = std::make_shared<GameLevel>();
  level->name = name;
  level->changeSolidColor = true;
  level->cameraSolidColor = sky;
  level->useFog = true;
  level->fogSettings.fogMode = engine::FogMode::Linear;
  level->fogSettings.fogColor = sky;
  // The level's content is made by this function when the prefab is instantiated: a GameLevelActor
  // on the root and nothing more.
  level->prefab_Level = {name, [](engine::GameObject& root) { root.AddComponent<GameLevelActor>(); }};
  return level;
}

// Creates everything through `world`, which owns the objects; the references held here serve only
// to wire them together.
void Build(engine::World& world) {
  using namespace Vellmark::Managers;
  world.CreateObject("GameManager").AddComponent<GameManager>();
  auto& levels = world.CreateObject("LevelManager").AddComponent<LevelManagerOverride>();
  levels.tutorialLevels = {MakeLevel("Tutorial", {0.55f, 0.75f, 0.95f, 1})};
  levels.orderedLevels = {MakeLevel("Quarry A", {0.60f, 0.70f, 0.85f, 1}), MakeLevel("Quarry B", {0.70f, 0.65f, 0.80f, 1})};
  levels.randomLevels = {MakeLevel("Basalt", {0.35f, 0.40f, 0.50f, 1}), MakeLevel("Granite", {0.65f, 0.55f, 0.50f, 1}),
                         MakeLevel("Marble", {0.85f, 0.85f, 0.90f, 1}), MakeLevel("Slate", {0.45f, 0.50f, 0.55f, 1})};
  world.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
  world.CreateObject("VibrationManager").AddComponent<VibrationManager>();

  engine::GameObject& camera = world.CreateObject("Main Camera");
  camera.transform().SetPosition({0, 12, -14});
  // Marks this camera as the main one, the scene's only camera.
  camera.AddComponent<engine::Camera>().isMain = true;

  world.CreateObject("EventSystem").AddComponent<engine::EventSystem>();
  world.CreateObject("DebugLevelKeys").AddComponent<DebugLevelKeys>();

  engine::GameObject& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>();
  // The panels are anchored relative to their parent, so the canvas object needs a rectangle of
  // its own as the root of the layout.
  canvasObject.AddComponent<engine::RectTransform>();
  engine::Transform& canvas = canvasObject.transform();

  // Added before the objects it refers to exist, so its fields are filled in one by one below; a
  // new menu or button must be assigned here as well as created.
  auto& ui = canvasObject.AddComponent<Vellmark::Actors::UiActor>();
  // The anchors span the parent's width along its top edge. The size adds 140 of height, and -70
  // moves the strip down by half of that.
  engine::GameObject& header = Panel(world, canvas, "pnl_Header", {0, 1}, {1, 1}, {0, 140}, {0, -70});
  ui.pnl_Header = header;
  ui.txt_Level = MakeLabel(world, header.transform(), "txt_Level", "LEVEL 1", {0, 0});

  // The four menus each fill the canvas and so overlap one another; Build hides none of them.
  engine::GameObject& home = Panel(world, canvas, "menu_Home", {0, 0}, {1, 1});
  ui.menu_Home = home;
  // The object's name matters beyond this scene: a click step in an input script finds its target
  // by it, so renaming the button breaks such scripts.
  ui.btn_Play = MakeButton(world, home.transform(), "btn_Play", {0, -250});
  MakeLabel(world, home.transform(), "txt_Title", "QUARRYBEAM", {0, 150});

  engine::GameObject& inGame = Panel(world, canvas, "menu_InGame", {0, 0}, {1, 1});
  ui.menu_InGame = inGame;

  engine::GameObject& success = Panel(world, canvas, "menu_Success", {0, 0}, {1, 1});
  ui.menu_Success = success;
  MakeLabel(world, success.transform(), "txt_Success", "LEVEL COMPLETED", {0, 150});
  ui.btn_Continue = MakeButton(world, success.transform(), "btn_Continue", {0, -250});

  engine::GameObject& fail = Panel(world, canvas, "menu_Fail", {0, 0}, {1, 1});
  ui.menu_Fail = fail;
  MakeLabel(world, fail.transform(), "txt_Fail", "LEVEL FAILED", {0, 150});
  ui.btn_Retry = MakeButton(world, fail.transform(), "btn_Retry", {0, -250});

  // A bare object under the canvas, made without Panel, so it gets no rectangle, image or text
  // here.
  ui.obj_LevelCompleted = world.CreateObject("obj_LevelCompleted", &canvas);
}

}  // namespace

// Returns the address of Build without calling it, so asking for the scene has no effect on any
// world.
engine::SceneDef ShellScene() { return {"Shell", &Build}; }

}  // namespace app
