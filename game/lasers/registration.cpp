/*
 * Makes the turret classes known to the type registry and adds the rules their data must meet. Two
 * checks walk the scene's root objects, because turret numbers and colour lists only make sense
 * when objects are compared; a third looks at one tuning asset by itself. Each check reports what
 * it finds and carries on, so one run can list several errors.
 */
#include "game/lasers/registration.h"

#include <fmt/format.h>

#include "game/lasers/ball_actor.h"
#include "game/lasers/earn_money_text_indicator_actor.h"
#include "game/lasers/laser_actor.h"
#include "game/lasers/laser_attack_actor.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "game/lasers/laser_movement_actor.h"
#include "game/lasers/laser_property.h"
#include "game/lasers/look_at_camera_actor.h"
#include "game/lasers/unlock_laser_canvas_actor.h"
#include "platform/render/line_renderer.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"

namespace Game {

namespace {

using engine::CheckReport;
using engine::ComponentsUnder;
using engine::GameObject;

// Turrets are numbered 0 … n − 1 in any order.
void CheckLaserIds(std::span<GameObject* const> roots, CheckReport& report) {
  // The IDs must fill 0 to n − 1 because a turret's ID doubles as its position in per-turret
  // lists. Testing range and repeats is enough: n IDs that are all in range and all different
  // leave no gap.
  auto helpers = ComponentsUnder<LaserComponentsHelper>(roots);
  std::vector<int> seen(helpers.size(), 0);
  for (LaserComponentsHelper* helper : helpers) {
    const int id = helper->LaserID;
    // This test comes first because the ID indexes `seen` in the next branch. With three turrets,
    // an ID of 3 is reported as outside 0..2.
    if (id < 0 || static_cast<std::size_t>(id) >= helpers.size()) {
      report.Error(helper->gameObject(), "LaserComponentsHelper.LaserID",
                   fmt::format("{} is outside 0..{} for {} turrets", id, helpers.size() - 1, helpers.size()));
    } else if (seen[static_cast<std::size_t>(id)]++) {
      // The count is read before it is raised, so the first holder of an ID passes and each later
      // one is reported: IDs 0, 2, 2 give one error, on the second 2.
      report.Error(helper->gameObject(), "LaserComponentsHelper.LaserID", fmt::format("{} is used twice", id));
    }
    if (!helper->laserDataSO) report.Error(helper->gameObject(), "LaserComponentsHelper.laserDataSO", "missing");
  }
}

void CheckColors(std::span<GameObject* const> roots, CheckReport& report) {
  for (LaserAttackActor* attack : ComponentsUnder<LaserAttackActor>(roots)) {
    const LaserComponentsHelper* helper = attack->laserComponentsHelper.Get();
    if (attack->normalLaserColors.empty()) {
      report.Error(attack->gameObject(), "LaserAttackActor.normalLaserColors", "empty");
    }
    // The beam list has been checked on its own by now; the rest compares it with the unit's body
    // colours and needs the unit.
    if (!helper) continue;
    if (helper->upgradeColors.empty()) {
      report.Error(helper->gameObject(), "LaserComponentsHelper.upgradeColors", "empty");
    } else if (attack->normalLaserColors.size() < helper->upgradeColors.size()) {
      // Each body colour stage needs a beam colour at the same position. Four beam colours for
      // five body colours is an error, while five for four passes.
      report.Error(attack->gameObject(), "LaserAttackActor.normalLaserColors",
                   fmt::format("{} colours for {} upgrade colours", attack->normalLaserColors.size(),
                               helper->upgradeColors.size()));
    }
  }
}

// A turret's shots pay in proportion to their damage: a negative power would take money.
void CheckLaserTuning(const LaserDataSO& tuning, engine::AssetReport& report) {
  if (tuning.laserProperty.attackPower < 0) report.Error("laserProperty.attackPower", "must be 0 or above");
}

}  // namespace

void RegisterLaserTypes(engine::TypeRegistry& r) {
  // The string is the name scene data uses, so it has to stay the same even if the C++ class is
  // renamed.
  r.AddComponent<LaserManager>("LaserManager");
  r.AddComponent<LaserComponentsHelper>("LaserComponentsHelper");
  r.AddComponent<LaserActor>("LaserActor");
  r.AddComponent<LaserMovementActor>("LaserMovementActor");
  r.AddComponent<LaserAttackActor>("LaserAttackActor");
  r.AddComponent<Scripts::Actors::Laser::UnlockLaserCanvasActor>("UnlockLaserCanvasActor");
  r.AddComponent<Scripts::Actors::Ball::BallActor>("BallActor");
  r.AddComponent<EarnMoneyTextIndicatorActor>("EarnMoneyTextIndicatorActor");
  r.AddComponent<LookAtCameraActor>("LookAtCameraActor");
  r.AddAsset<LaserDataSO>("LaserDataSO");
  r.AddAssetRule(&CheckLaserTuning);
  r.AddCheck(&CheckLaserIds);
  r.AddCheck(&CheckColors);
}

}  // namespace Game
