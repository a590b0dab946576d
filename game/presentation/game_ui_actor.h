#pragma once
// The in-game HUD: the money counter, the mine station label, information toasts and the
// custom play button, on top of the shell's menus.

#include <optional>

#include "platform/color.h"
#include "platform/ref.h"
#include "platform/text/number_format.h"
#include "platform/ui/label.h"
#include "shell/ui_actor.h"

namespace Game {

/// The shell's menus plus the HUD texts.
class GameUiActor : public Vellmark::Actors::UiActor {
 public:
  engine::Ref<engine::Label> txt_money;
  engine::Ref<engine::Label> infoText;
  engine::Ref<engine::Label> mineNumberText;
  engine::Color positiveColor = engine::Color::White();
  engine::Color negativeColor = engine::Color::White();

  template <class V>
  void EditorFields(V& v) {
    v("txt_money", txt_money);
    v("infoText", infoText);
    v("mineNumberText", mineNumberText);
    v("positiveColor", positiveColor);
    v("negativeColor", negativeColor);
  }

  /// Pushes "BtnClick_Play"; half a second of real time later clears the laser manager's
  /// `isUpgraded`. No analytics, no haptic.
  void CustomPlay();
  /// Shows `text` as a toast that pops in and, half a second later, shrinks away.
  void LaunchInfoText(std::string_view text, bool isPositive);
  /// Told once a launch when the stored settings cannot be written (read-only storage).
  static constexpr std::string_view kNotKeptNotice = "Progress will not be saved";

 protected:
  void MB_Listen(bool status) override;
  /// Hides the toast; the level's camera look is not applied with the game's HUD in place.
  /// The first level of a launch whose progress cannot be kept tells the player so.
  void InitLevel(const Arguments& arguments) override;

 private:
  void Toast(std::string_view text, bool isPositive, float holdSeconds);
  void UpdateMineNumber(const Arguments& arguments);
  void LaunchInfo(const Arguments& arguments);
  void OnUiMoneyShow(const Arguments& arguments);

  bool _toldNotKept = false;
  std::optional<int> _shownMoney;  // the whole amount the counter's text was made for
  engine::SuffixText _moneyText{engine::SuffixText::Kind::Thousands};
};

}  // namespace Game
