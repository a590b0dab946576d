#pragma once
// The settings panel behind the HUD's gear: sound, music and haptics switches, stored at
// once and applied at once, and starting the game over after a second press. Play pauses
// while the panel is open, as it does for the upgrade panel. The back key (Escape) closes
// the panel first, opens it during play and quits from the home screen.

#include <memory>

#include "framework/actor.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "shell/game_manager.h"
#include "shell/settings_data.h"

namespace Game {

class SettingsMenuActor : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::GameManager> {
 public:
  engine::Ref<engine::Button> btn_Settings;
  /// The opened panel.
  engine::Ref<engine::GameObject> holder;
  engine::Ref<engine::Button> btn_Sound;
  engine::Ref<engine::Button> btn_Music;
  engine::Ref<engine::Button> btn_Haptics;
  engine::Ref<engine::Button> btn_SettingsClose;
  engine::Ref<engine::Label> txt_Sound;
  engine::Ref<engine::Label> txt_Music;
  engine::Ref<engine::Label> txt_Haptics;
  engine::Ref<engine::Button> btn_ResetProgress;
  /// Shown by the first press on btn_ResetProgress.
  engine::Ref<engine::GameObject> confirmHolder;
  engine::Ref<engine::Button> btn_ResetConfirm;

  template <class V>
  void EditorFields(V& v) {
    v("btn_Settings", btn_Settings);
    v("holder", holder);
    v("btn_Sound", btn_Sound);
    v("btn_Music", btn_Music);
    v("btn_Haptics", btn_Haptics);
    v("btn_SettingsClose", btn_SettingsClose);
    v("txt_Sound", txt_Sound);
    v("txt_Music", txt_Music);
    v("txt_Haptics", txt_Haptics);
    v("btn_ResetProgress", btn_ResetProgress);
    v("confirmHolder", confirmHolder);
    v("btn_ResetConfirm", btn_ResetConfirm);
  }

  void Open();
  void Close();
  bool IsOpen() const { return _open; }
  void ToggleSound();
  void ToggleMusic();
  void ToggleHaptics();
  /// Sets progress back to a new game's once the world quits, and relaunches it.
  void ResetProgress();
  /// The stored switches; null before start.
  Vellmark::Entities::SettingsData* settings() const { return _settings.get(); }

 protected:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void MB_Awake() override;
  void MB_Start() override;
  void MB_Update() override;
  void MB_OnDestroy() override;
  void MB_OnApplicationQuit() override;
  void MB_Listen(bool status) override;

 private:
  void UpgradeMenuState(const Arguments& arguments);
  void Apply();
  void ShowSwitches();

  std::shared_ptr<Vellmark::Entities::SettingsData> _settings;
  bool _open = false;
  bool _upgradeMenuOpen = false;  // as the upgrade panel last said, while this one was shut
  bool _resetPending = false;
};

}  // namespace Game
