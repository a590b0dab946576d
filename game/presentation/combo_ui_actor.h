#pragma once
// The combo pop-up: "COMBO n ×m damage" springs up for each new combo and shrinks away a
// second later; m is what the combo does to the current turret's shots.

#include <string>

#include "framework/actor.h"
#include "platform/ref.h"
#include "platform/ui/label.h"
#include "shell/game_manager.h"

namespace Game {

/// Shows each combo count the detector announces.
class ComboUiActor : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::GameManager> {
 public:
  /// Scaled to show and hide the pop-up.
  engine::Ref<engine::GameObject> holder;
  engine::Ref<engine::Label> txt_combo;

  template <class V>
  void EditorFields(V& v) {
    v("holder", holder);
    v("txt_combo", txt_combo);
  }

  /// Restarts the pop-up from scale 0 with the new count.
  void ComboTrigger(int comboCount);
  void SetComboText(int comboCount);
  /// "COMBO 4 ×5 damage": the count and how many times a shot's damage it gives, with the
  /// power upgrade's `powerFactor`; the factor is left out when it means nothing.
  static std::string ComboText(int comboCount, double powerFactor);
  /// `ComboText` written into `out` in its own buffer, as the pop-up's label changes.
  static void AssignComboText(std::string& out, int comboCount, double powerFactor);

 protected:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void MB_Listen(bool status) override;

 private:
  void SendComboCount(const Arguments& arguments) { ComboTrigger(arguments.Get<int>(0)); }
};

}  // namespace Game
