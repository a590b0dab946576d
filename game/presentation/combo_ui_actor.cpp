#include "game/presentation/combo_ui_actor.h"

#include <fmt/format.h>

#include "game/common/custom_manager_events.h"
#include "platform/transform.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "shell/level_manager.h"

namespace Game {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::LevelManager;

void ComboUiActor::MB_Listen(bool status) {
  LevelManager* levels = LevelManager::Instance();
  if (!levels) return;
  if (status) {
    levels->Subscribe(CustomManagerEvents::SendComboCount, Sub<&ComboUiActor::SendComboCount>(this));
  } else {
    levels->Unsubscribe(CustomManagerEvents::SendComboCount, Sub<&ComboUiActor::SendComboCount>(this));
  }
}

void ComboUiActor::ComboTrigger(int comboCount) {
  if (engine::GameObject* pop = holder.Get()) {
    engine::Transform& t = pop->transform();
    t.SetLocalScale(glm::vec3(0.0f));
    // The previous combo's pair must not finish over this one.
    world().tweens().Kill(&t);
    world().tweens().ScaleTo(t, glm::vec3(1.0f), 0.5f).SetEase(engine::Ease::OutBack);
    world().tweens().ScaleTo(t, glm::vec3(0.0f), 0.3f).SetEase(engine::Ease::InBack).SetDelay(1.0f);
  }
  SetComboText(comboCount);
}

void ComboUiActor::SetComboText(int comboCount) {
  if (engine::Label* label = txt_combo.Get()) label->text = fmt::format("COMBO {}", comboCount);
}

}  // namespace Game
