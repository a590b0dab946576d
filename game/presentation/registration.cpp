/*
 * Registers the presentation components by name and adds two checks on how a scene is wired. The
 * checks walk the components under the given roots and only report, changing nothing. They cover
 * set-ups that depend on several objects or list entries agreeing, which a single field cannot
 * show.
 */
#include "game/presentation/registration.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/economy/upgrade_type_names.h"
#include "game/lasers/laser_components_helper.h"
#include "game/presentation/camera_controller.h"
#include "game/presentation/celebration_actor.h"
#include "game/presentation/combo_ui_actor.h"
#include "game/presentation/game_ui_actor.h"
#include "game/presentation/joystick.h"
#include "game/presentation/joystick_combo_controller.h"
#include "game/presentation/particle_event_helper.h"
#include "game/presentation/settings_menu_actor.h"
#include "game/presentation/sound_cues.h"
#include "game/presentation/swipe_controller.h"
#include "game/presentation/unlock_menu_actor.h"
#include "game/presentation/upgrade_menu_actor.h"
#include "game/presentation/upgrade_menu_controller.h"
#include "platform/render/virtual_camera.h"
#include "platform/scene/enum_table.h"
#include "platform/ui/rect_transform.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"

// Gives the names for the joystick's `axisOptions` field. A specialisation must be declared before
// the first use that would instantiate it, so it stands ahead of the registration. A new
// enumerator needs an entry here.
template <>
struct engine::EnumTable<Game::AxisOptions> {
  using E = Game::AxisOptions;
  static constexpr EnumEntry<E> kEntries[] = {{"Both", E::Both}, {"Horizontal", E::Horizontal}, {"Vertical", E::Vertical}};
};

namespace Game {

namespace {

using engine::CheckReport;
using engine::ComponentsUnder;
using engine::GameObject;

// Each turret has its virtual camera.
void CheckCameras(std::span<GameObject* const> roots, CheckReport& report) {
  const std::size_t turrets = ComponentsUnder<LaserComponentsHelper>(roots).size();
  if (turrets == 0) return;
  for (CameraController* cameras : ComponentsUnder<CameraController>(roots)) {
    if (cameras->virtualCameras.size() != turrets) {
      report.Error(cameras->gameObject(), "CameraController.virtualCameras",
                   fmt::format("{} cameras for {} turrets", cameras->virtualCameras.size(), turrets));
    }
    // Slots are checked apart from the count: six slots with one empty pass the count for six
    // turrets, yet the empty one is reported by its index.
    for (std::size_t i = 0; i < cameras->virtualCameras.size(); ++i) {
      if (!cameras->virtualCameras[i]) {
        report.Error(cameras->gameObject(), fmt::format("CameraController.virtualCameras[{}]", i), "missing");
      }
    }
  }
}

// The controller's Wrap yields neighbours in 0..n-1, so the nodes must carry exactly these
// indices, or a neighbour could name no point. After sorting, entry i must equal i: 2, 0, 1
// passes, while 0, 1, 1, 3 fails at entry 2. An empty list fails as well.
void CheckComboRing(std::span<GameObject* const> roots, CheckReport& report) {
  for (JoystickComboController* combo : ComponentsUnder<JoystickComboController>(roots)) {
    std::vector<int> indices;
    for (const auto& node : combo->nodes) indices.push_back(node.index);
    std::sort(indices.begin(), indices.end());
    bool ring = !indices.empty();
    for (std::size_t i = 0; i < indices.size(); ++i) ring = ring && indices[i] == static_cast<int>(i);
    if (!ring) {
      report.Error(combo->gameObject(), "JoystickComboController.nodes",
                   fmt::format("the ring's indices must be 0..n-1, each once ({} nodes)", combo->nodes.size()));
    }
    // Without a joystick the controller reads a zero direction each frame and raises no error
    // itself.
    if (!combo->joystick) report.Error(combo->gameObject(), "JoystickComboController.joystick", "missing");
  }
}

}  // namespace

void RegisterPresentationTypes(engine::TypeRegistry& r) {
  // The HUD reads the menus' fields of the shell's actor as well as its own.
  r.AddComponent<GameUiActor>("GameUiActor", [](GameUiActor& ui, engine::FieldReader& reader) {
    // GameUiActor's EditorFields hides the base's method of that name, so the shell's fields need
    // this qualified call.
    ui.UiActor::EditorFields(reader);
    ui.EditorFields(reader);
  });
  r.AddComponent<ComboUiActor>("ComboUiActor");
  r.AddComponent<SoundCues>("SoundCues");
  r.AddComponent<CelebrationActor>("CelebrationActor");
  r.AddComponent<SettingsMenuActor>("SettingsMenuActor");
  // FixedJoystick declares no EditorFields of its own; the one inherited from Joystick supplies
  // its fields.
  r.AddComponent<FixedJoystick>("FixedJoystick");
  r.AddComponent<JoystickComboController>("JoystickComboController");
  r.AddComponent<CameraController>("CameraController");
  r.AddComponent<CameraTargetSetter>("CameraTargetSetter");
  r.AddComponent<SwipeController>("SwipeController");
  r.AddComponent<ParticleEventHelper>("ParticleEventHelper");
  r.AddComponent<UpgradeMenuActor>("UpgradeMenuActor");
  r.AddComponent<UpgradeMenuController>("UpgradeMenuController");
  r.AddComponent<Actors::UnlockMenuActor>("UnlockMenuActor");
  r.AddCheck(&CheckCameras);
  r.AddCheck(&CheckComboRing);
}

}  // namespace Game
