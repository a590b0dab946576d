/*
 * Drives a panel of three stored switches and a two-step progress reset. A toggle flips its value
 * in the settings record, saves it, then has Apply hand all three values to the sound and
 * vibration managers and rewrite the labels. Opening and closing are announced through the same
 * UpgradeMenuState event this class listens to, so two flags keep its own panel and the other one
 * apart. A reset only marks itself and relaunches; the stored records are deleted in the quit
 * callback.
 */
#include "game/presentation/settings_menu_actor.h"

#include <string>

#include <fmt/format.h>

#include "game/common/custom_manager_events.h"
#include "game/economy/laser_upgrade_data.h"
#include "game/economy/money_data.h"
#include "game/mines/mine_data.h"
#include "platform/input.h"
#include "platform/settings_store.h"
#include "platform/type_name.h"
#include "platform/world.h"
#include "shell/analytics_manager.h"
#include "shell/game_data.h"
#include "shell/sound_manager.h"
#include "shell/vibration_manager.h"

namespace Game {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;

namespace {

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

void Show(const engine::Ref<engine::Label>& label, const char* what, bool on) {
  if (engine::Label* l = label.Get()) l->text = fmt::format("{}: {}", what, on ? "ON" : "OFF");
}

// For a record whose simple type name is MoneyData this gives "__ENTITY(MoneyData)#default"; a
// delete only hits a record stored under exactly that text.
template <class TRecord>
std::string DefaultKey() {
  return fmt::format("__ENTITY({})#default", engine::SimpleTypeName<TRecord>());
}

}  // namespace

void SettingsMenuActor::MB_Listen(bool status) {
  if (auto* game = Manager()) {
    game->Listen(status, CustomManagerEvents::UpgradeMenuState, Sub<&SettingsMenuActor::UpgradeMenuState>(this));
  }
}

void SettingsMenuActor::MB_Awake() {
  // The actor is passed as the owner of each listener, which is what lets MB_OnDestroy take them
  // off again.
  auto listen = [this](const engine::Ref<engine::Button>& button, void (SettingsMenuActor::*action)()) {
    if (button) button->AddListener(this, [this, action] { (this->*action)(); });
  };
  listen(btn_Settings, &SettingsMenuActor::Open);
  listen(btn_SettingsClose, &SettingsMenuActor::Close);
  listen(btn_Sound, &SettingsMenuActor::ToggleSound);
  listen(btn_Music, &SettingsMenuActor::ToggleMusic);
  listen(btn_Haptics, &SettingsMenuActor::ToggleHaptics);
  if (btn_ResetProgress) {
    btn_ResetProgress->AddListener(this, [this] {
      if (engine::GameObject* confirm = confirmHolder.Get()) confirm->SetActive(!confirm->ActiveSelf());
    });
  }
  listen(btn_ResetConfirm, &SettingsMenuActor::ResetProgress);
}

void SettingsMenuActor::MB_OnDestroy() {
  // Each button hooked in MB_Awake must be listed here too, since its callback holds a bare
  // `this`.
  for (const engine::Ref<engine::Button>* button : {&btn_Settings, &btn_SettingsClose, &btn_Sound, &btn_Music,
                                                    &btn_Haptics, &btn_ResetProgress, &btn_ResetConfirm}) {
    if (*button) (*button)->RemoveListener(this);
  }
}

void SettingsMenuActor::MB_Start() {
  // Apply and the toggles use the record without a null check, so it is fetched before anything
  // else here.
  _settings = Vellmark::Entities::SettingsData::Default(world());
  // Hidden directly, not through Close, which returns early while _open is false.
  SetActive(holder, false);
  SetActive(confirmHolder, false);
  Apply();
}

void SettingsMenuActor::Apply() {
  if (auto* sounds = Vellmark::Managers::SoundManager::Instance()) {
    sounds->SetSoundOn(_settings->sound);
    sounds->SetMusicOn(_settings->music);
  }
  if (auto* vibration = Vellmark::Managers::VibrationManager::Instance()) vibration->enabled = _settings->haptics;
  ShowSwitches();
}

void SettingsMenuActor::ShowSwitches() {
  Show(txt_Sound, "SOUND", _settings->sound);
  Show(txt_Music, "MUSIC", _settings->music);
  Show(txt_Haptics, "HAPTICS", _settings->haptics);
}

void SettingsMenuActor::MB_Update() {
  if (!world().input().KeyDown(engine::Key::Escape)) return;
  auto* game = Manager();
  if (_open) {
    Close();
  } else if (game && !game->IsGameStarted()) {
    world().Quit();
  } else {
    // Also reached with no game manager, so Escape then opens the panel rather than quitting.
    Open();
  }
}

void SettingsMenuActor::Open() {
  if (_open) return;
  // Set before the push: if the event comes back to UpgradeMenuState, its true is ignored instead
  // of being taken for the upgrade panel's.
  _open = true;
  SetActive(holder, true);
  SetActive(confirmHolder, false);
  if (!_upgradeMenuOpen) Push(CustomManagerEvents::UpgradeMenuState, {true});
}

void SettingsMenuActor::Close() {
  if (!_open) return;
  _open = false;
  SetActive(holder, false);
  // The upgrade panel under this one keeps play paused.
  if (!_upgradeMenuOpen) Push(CustomManagerEvents::UpgradeMenuState, {false});
}

void SettingsMenuActor::UpgradeMenuState(const Arguments& arguments) {
  if (!_open) _upgradeMenuOpen = arguments.Get<bool>(0);
}

void SettingsMenuActor::ToggleSound() {
  _settings->sound = !_settings->sound;
  _settings->Save();
  Apply();
  if (auto* analytics = Vellmark::Managers::AnalyticsManager::Instance()) analytics->SoundStatus(_settings->sound);
}

void SettingsMenuActor::ToggleMusic() {
  _settings->music = !_settings->music;
  _settings->Save();
  Apply();
}

void SettingsMenuActor::ToggleHaptics() {
  _settings->haptics = !_settings->haptics;
  _settings->Save();
  Apply();
  if (auto* analytics = Vellmark::Managers::AnalyticsManager::Instance()) analytics->VibrationStatus(_settings->haptics);
}

void SettingsMenuActor::ResetProgress() {
  // Raised before the relaunch, as MB_OnApplicationQuit deletes nothing without it.
  _resetPending = true;
  world().console().Log("Progress reset: starting a new game");
  world().Relaunch();
}

void SettingsMenuActor::MB_OnApplicationQuit() {
  if (!_resetPending) return;
  // Now, when nothing of this world plays on to store again: the new launch finds no
  // progress and starts a new game; the switches stay.
  engine::SettingsStore& store = world().settings();
  // One line per progress record: a new kind of progress missing here would survive a reset.
  store.DeleteKey(DefaultKey<MoneyData>());
  store.DeleteKey(DefaultKey<Scripts::Entities::LaserUpgradeData>());
  store.DeleteKey(DefaultKey<Scripts::Entities::MineData>());
  store.DeleteKey(DefaultKey<Vellmark::Entities::GameData>());
}

}  // namespace Game
