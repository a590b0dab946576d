/*
 * Turns level events and button presses into one-shot sounds. The event handlers are subscribed
 * through the level manager, while the click listeners are added once at start, so a button
 * created later gets none from here.
 */
#include "game/presentation/sound_cues.h"

#include "game/common/custom_manager_events.h"
#include "platform/world.h"
#include "shell/sound_manager.h"

namespace Game {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::PlaySound;

void SoundCues::MB_Listen(bool status) {
  auto* levels = Manager();
  if (!levels) return;
  levels->Listen(status, CustomManagerEvents::EarnMoneyFromMine, Sub<&SoundCues::EarnMoneyFromMine>(this));
  levels->Listen(status, CustomManagerEvents::LayerCompleted, Sub<&SoundCues::LayerCompleted>(this));
  levels->Listen(status, CustomManagerEvents::SendComboCount, Sub<&SoundCues::SendComboCount>(this));
}

void SoundCues::MB_Start() {
  // Every button of the scene, hidden panels' too, clicks when pressed.
  for (engine::Button* button : world().FindObjectsOfType<engine::Button>(true)) {
    button->AddListener(this, [] { PlaySound(engine::Sound::Button); });
    // Kept as references because a button may be gone before this actor; MB_OnDestroy skips those
    // that no longer resolve.
    _buttons.emplace_back(*button);
  }
}

void SoundCues::MB_OnDestroy() {
  for (const engine::Ref<engine::Button>& button : _buttons) {
    if (button) button->RemoveListener(this);
  }
  _buttons.clear();
}

void SoundCues::EarnMoneyFromMine(const Arguments&) { PlaySound(engine::Sound::Hit); }
void SoundCues::LayerCompleted(const Arguments&) { PlaySound(engine::Sound::LayerCleared); }

void SoundCues::SendComboCount(const Arguments& arguments) {
  // A count of 0 stays silent; 1 and above play the step.
  if (arguments.Get<int>(0) > 0) PlaySound(engine::Sound::ComboStep);
}

}  // namespace Game
