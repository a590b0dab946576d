#include "game/presentation/upgrade_menu_controller.h"

#include "game/common/custom_manager_events.h"
#include "game/common/fast_forward.h"
#include "game/economy/data_manager.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "game/presentation/upgrade_menu_actor.h"
#include "shell/level_manager.h"

namespace Game {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::LevelManager;

void UpgradeMenuController::MB_Listen(bool status) {
  if (auto* game = Manager()) {
    game->Listen(status, "GameStatus_Start", Sub<&UpgradeMenuController::GameStatusStart>(this));
    game->Listen(status, "BtnClick_Play", Sub<&UpgradeMenuController::BtnClick_Play>(this));
    game->Listen(status, "GameStatus_GameOver", Sub<&UpgradeMenuController::GameStatusGameOver>(this));
  }
  if (Managers::DataManager* data = Managers::DataManager::Instance()) {
    data->Listen(status, CustomManagerEvents::ShowMoney, Sub<&UpgradeMenuController::ShowMoney>(this));
  }
  if (LaserManager* lasers = LaserManager::Instance()) {
    lasers->Listen(status, CustomManagerEvents::UpgradeMenuStatus, Sub<&UpgradeMenuController::UpgradeMenuStatus>(this));
  }
  if (LevelManager* levels = LevelManager::Instance()) {
    levels->Listen(status, CustomManagerEvents::EarnMoneyFromMine, Sub<&UpgradeMenuController::EarnMoneyFromMine>(this));
  }
}

void UpgradeMenuController::MB_Awake() {
  _fastForward = &world().Service<FastForward>();
  if (btn_UpgradeMenu) btn_UpgradeMenu->AddListener(this, [this] { OpenUpgradeMenu(); });
  if (btn_UpgradeClose) btn_UpgradeClose->AddListener(this, [this] { CloseUpgradeMenu(); });
}

void UpgradeMenuController::MB_OnDestroy() {
  if (btn_UpgradeMenu) btn_UpgradeMenu->RemoveListener(this);
  if (btn_UpgradeClose) btn_UpgradeClose->RemoveListener(this);
}

void UpgradeMenuController::MB_Start() {
  _dataManager = Managers::DataManager::Instance();
  if (menu) menu->SetActive(false);
}

void UpgradeMenuController::OpenUpgradeMenu() {
  Push(CustomManagerEvents::UpgradeMenuState, {true});
  if (!holder) return;
  holder->SetActive(true);
  // The buttons poll every tenth frame; an opened panel shows its prices at once.
  for (UpgradeMenuActor* button : holder->GetComponentsInChildren<UpgradeMenuActor>()) button->UpdateMenuPrice();
}

Managers::DataManager* UpgradeMenuController::Data() const {
  return _dataManager ? _dataManager : Managers::DataManager::Instance();
}

void UpgradeMenuController::ShowMenu() {
  if (!menu) return;
  // The selected turret decides: a turret unlocked elsewhere announces itself too, and
  // must not show the menu over a locked one. Before play the first turret announces
  // itself at level start; the menu waits for play.
  const Vellmark::Managers::GameManager* game = Manager();
  const bool playing = game && game->IsGameStarted() && !game->IsGameOver();
  LaserManager* lasers = LaserManager::Instance();
  const LaserComponentsHelper* current = lasers ? lasers->currentLaser.Get() : nullptr;
  const bool unlocked = current ? current->IsUnlocked() : Data() && Data()->IsLaserUnlocked(0);
  const bool show = playing && unlocked;
  // Hiding it with the panel open would leave every turret paused.
  if (!show && holder && holder->ActiveSelf()) CloseUpgradeMenu();
  menu->SetActive(show);
  RefreshMarker();
}

void UpgradeMenuController::GameStatusStart(const Arguments&) { ShowMenu(); }

void UpgradeMenuController::GameStatusGameOver(const Arguments&) { ShowMenu(); }

void UpgradeMenuController::UpgradeMenuStatus(const Arguments&) { ShowMenu(); }

// The marker is only seen (it takes no presses): unseen, it is left as it is; after a fast
// play, the money shown once it ends refreshes it.
void UpgradeMenuController::EarnMoneyFromMine(const Arguments&) {
  if (!FastForward::Unseen(_fastForward)) RefreshMarker();
}

void UpgradeMenuController::ShowMoney(const Arguments&) {
  if (!FastForward::Unseen(_fastForward)) RefreshMarker();
}

void UpgradeMenuController::RefreshMarker() {
  Managers::DataManager* data = Data();
  if (!redPopup || !data) return;
  const float money = data->Money();
  bool affordable = false;
  for (const engine::Ref<UpgradeMenuActor>& button : upgradeMenuActors) {
    if (button && button->GetCurrentCost() <= money) {
      affordable = true;
      break;
    }
  }
  redPopup->SetActive(affordable);
}

void UpgradeMenuController::CloseUpgradeMenu() {
  Push(CustomManagerEvents::UpgradeMenuState, {false});
  if (holder) holder->SetActive(false);
}

void UpgradeMenuController::BtnClick_Play(const Arguments&) { CloseUpgradeMenu(); }

}  // namespace Game
