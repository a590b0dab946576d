/*
 * Pops a label up for each combo count and writes what the combo is worth. The count event
 * restarts the scale tweens on the holder, then the text is built with the current laser's power
 * factor. The damage multiple is a ratio of two ShotDamage results, so the label follows the shot
 * formula and keeps no copy of it.
 */
#include "game/presentation/combo_ui_actor.h"

#include <fmt/format.h>

#include <cmath>

#include "game/common/custom_manager_events.h"
#include "game/economy/data_manager.h"
#include "game/lasers/laser_attack_actor.h"
#include "game/lasers/laser_manager.h"
#include "platform/text/assign_text.h"
#include "platform/transform.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "shell/level_manager.h"

namespace Game {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::LevelManager;

void ComboUiActor::MB_Listen(bool status) {
  if (LevelManager* levels = LevelManager::Instance()) {
    levels->Listen(status, CustomManagerEvents::SendComboCount, Sub<&ComboUiActor::SendComboCount>(this));
  }
}

void ComboUiActor::ComboTrigger(int comboCount) {
  if (engine::GameObject* pop = holder.Get()) {
    engine::Transform& t = pop->transform();
    t.SetLocalScale(glm::vec3(0.0f));
    // The previous combo's pair must not finish over this one.
    world().tweens().Kill(&t);
    // Both tweens are created together and the delay counts from now: grown at 0.5 s, held until
    // 1.0 s, gone at 1.3 s.
    world().tweens().ScaleTo(t, glm::vec3(1.0f), 0.5f).SetEase(engine::Ease::OutBack);
    world().tweens().ScaleTo(t, glm::vec3(0.0f), 0.3f).SetEase(engine::Ease::InBack).SetDelay(1.0f);
  }
  SetComboText(comboCount);
}

std::string ComboUiActor::ComboText(int comboCount, double powerFactor) {
  std::string text;
  AssignComboText(text, comboCount, powerFactor);
  return text;
}

void ComboUiActor::AssignComboText(std::string& out, int comboCount, double powerFactor) {
  const double plain = ShotDamage(1.0, powerFactor, 0.0);
  const double factor = ShotDamage(1.0, powerFactor, comboCount) / plain;
  // The division has already run, but a zero, negative or NaN `plain` is caught here before the
  // quotient is used.
  if (!(plain > 0.0) || !std::isfinite(factor)) {
    engine::AssignFormatted(out, "COMBO {}", comboCount);
    return;
  }
  // One decimal is kept, and dropped when it is zero: 2.04 becomes 2.0 and prints as ×2, while
  // 1.26 prints as ×1.3.
  const double tenths = std::round(factor * 10.0) / 10.0;
  if (tenths == std::round(tenths)) {
    engine::AssignFormatted(out, "COMBO {} \u00d7{:.0f} damage", comboCount, tenths);
  } else {
    engine::AssignFormatted(out, "COMBO {} \u00d7{:.1f} damage", comboCount, tenths);
  }
}

void ComboUiActor::SetComboText(int comboCount) {
  engine::Label* label = txt_combo.Get();
  if (!label) return;
  double powerFactor = 1.0;
  auto* data = Game::Managers::DataManager::Instance();
  auto* lasers = LaserManager::Instance();
  if (data && lasers) powerFactor = data->GetPowerFactor(lasers->CurrentLaserID());
  AssignComboText(label->text, comboCount, powerFactor);
}

}  // namespace Game
