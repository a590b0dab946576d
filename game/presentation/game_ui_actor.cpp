/*
 * Feeds the HUD's labels from events: money from the data manager, toasts and the mine number from
 * the laser manager. Toasts share one label, shown and hidden by its scale. The money counter
 * remembers the last whole amount and does no text work until that changes.
 */
#include "game/presentation/game_ui_actor.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "game/common/custom_manager_events.h"
#include "game/common/int_extensions.h"
#include "game/economy/data_manager.h"
#include "game/lasers/laser_manager.h"
#include "platform/settings_store.h"
#include "platform/transform.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "shell/game_manager.h"

namespace Game {

using Game::GlobalVariables::CustomManagerEvents;
using Game::Managers::DataManager;
using Vellmark::ManagerFramework::Sub;

void GameUiActor::MB_Listen(bool status) {
  // The shell's own subscriptions are made in the base, so the override must pass the status on.
  UiActor::MB_Listen(status);
  if (DataManager* data = DataManager::Instance()) {
    data->Listen(status, CustomManagerEvents::ShowMoney, Sub<&GameUiActor::OnUiMoneyShow>(this));
  }
  if (LaserManager* lasers = LaserManager::Instance()) {
    lasers->Listen(status, CustomManagerEvents::LaunchInfoText, Sub<&GameUiActor::LaunchInfo>(this));
    lasers->Listen(status, CustomManagerEvents::UpdateMineNumber, Sub<&GameUiActor::UpdateMineNumber>(this));
  }
}

void GameUiActor::InitLevel(const Arguments&) {
  // The zero scale has to come before the notice below, whose toast grows this same label.
  if (engine::Label* info = infoText.Get()) info->transform().SetLocalScale(glm::vec3(0.0f));
  // Before any play, and long enough to read: the player would otherwise play for nothing.
  if (!_toldNotKept && !world().settings().NotKept().empty()) {
    _toldNotKept = true;
    Toast(kNotKeptNotice, false, 3.0f);
  }
}

void GameUiActor::UpdateMineNumber(const Arguments& arguments) {
  if (engine::Label* label = mineNumberText.Get()) label->text = fmt::format("MINE {}", arguments.Get<int>(0));
}

void GameUiActor::LaunchInfo(const Arguments& arguments) {
  LaunchInfoText(arguments.Get<std::string_view>(0), arguments.Get<bool>(1));
}

void GameUiActor::LaunchInfoText(std::string_view text, bool isPositive) { Toast(text, isPositive, 0.5f); }

void GameUiActor::Toast(std::string_view text, bool isPositive, float holdSeconds) {
  engine::Label* info = infoText.Get();
  if (info == nullptr) return;
  info->text = std::string(text);
  info->color = isPositive ? positiveColor : negativeColor;
  // The callback runs 0.3 s later, when the label may be gone, so it checks a reference. With a
  // hold of 0.5 s the toast starts to shrink at 0.8 s and is gone at 1.1 s.
  engine::Ref<engine::Label> ref(info);
  // Earlier toasts keep their tweens; each toast plays its own pair.
  world()
      .tweens()
      .ScaleTo(info->transform(), glm::vec3(1.0f), 0.3f)
      .SetEase(engine::Ease::OutBack)
      .OnComplete([this, ref, holdSeconds] {
        if (engine::Label* label = ref.Get()) {
          world().tweens().ScaleTo(label->transform(), glm::vec3(0.0f), 0.3f).SetEase(engine::Ease::InBack).SetDelay(holdSeconds);
        }
      });
}

void GameUiActor::OnUiMoneyShow(const Arguments& arguments) {
  engine::Label* label = txt_money.Get();
  if (!label) return;
  // The total moves on every hit, the whole amount it shows far less often.
  const float money = arguments.Get<float>(0);
  const int whole = IntExtensions::Truncate(money);
  if (_shownMoney == whole) return;
  // Must be read before `_shownMoney` is set. It forces the first amount into the label even if
  // Set returns false.
  const bool first = !_shownMoney;
  _shownMoney = whole;
  // Set stays on the left of ||, so that `_moneyText` takes the amount on the first call too.
  if (_moneyText.Set(whole) || first) IntExtensions::AssignMoney(label->text, _moneyText);
}

void GameUiActor::CustomPlay() {
  Push("BtnClick_Play");
  // The manager is looked up when the delay ends, not captured now, so one that has gone by then
  // is skipped.
  world().tweens().DelayedCall(0.5f, [] {
    if (LaserManager* lasers = LaserManager::Instance(); lasers && lasers->isUpgraded) lasers->isUpgraded = false;
  }).SetLink(gameObject());
}

}  // namespace Game
