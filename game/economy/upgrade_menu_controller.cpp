/*
 * Drives the upgrade menu from two buttons and four events. Opening and closing switch `holder`
 * and push UpgradeMenuState with true or false, while `menu` is switched apart from it, by the
 * game start and by whether the turret in question is unlocked. Money earned from a mine decides
 * whether `redPopup` shows. The handlers keep no state of their own: each one works out its answer
 * again from the turret manager and the economy data.
 */
#include "game/economy/upgrade_menu_controller.h"

#include "game/common/custom_manager_events.h"
#include "game/economy/data_manager.h"
#include "game/economy/upgrade_menu_actor.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "shell/level_manager.h"

namespace Game {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::LevelManager;

void UpgradeMenuController::MB_Listen(bool status) {
  LevelManager* levels = LevelManager::Instance();
  LaserManager* lasers = LaserManager::Instance();
  if (status) {
    Manager()->Subscribe("GameStatus_Start", Sub<&UpgradeMenuController::GameStatusStart>(this));
    Manager()->Subscribe("BtnClick_Play", Sub<&UpgradeMenuController::BtnClick_Play>(this));
    if (lasers) {
      lasers->Subscribe(CustomManagerEvents::UpgradeMenuStatus, Sub<&UpgradeMenuController::UpgradeMenuStatus>(this));
    }
    if (levels) {
      levels->Subscribe(CustomManagerEvents::EarnMoneyFromMine, Sub<&UpgradeMenuController::EarnMoneyFromMine>(this));
    }
  } else {
    if (Manager()) {
      Manager()->Unsubscribe("GameStatus_Start", Sub<&UpgradeMenuController::GameStatusStart>(this));
      Manager()->Unsubscribe("BtnClick_Play", Sub<&UpgradeMenuController::BtnClick_Play>(this));
    }
    if (lasers) {
      lasers->Unsubscribe(CustomManagerEvents::UpgradeMenuStatus,
                          Sub<&UpgradeMenuController::UpgradeMenuStatus>(this));
    }
    if (levels) {
      levels->Unsubscribe(CustomManagerEvents::EarnMoneyFromMine,
                          Sub<&UpgradeMenuController::EarnMoneyFromMine>(this));
    }
  }
}

void UpgradeMenuController::MB_Awake() {
  // `this` is the key each listener is stored under; MB_OnDestroy removes them by the same key,
  // since the lambdas capture this object.
  if (btn_UpgradeMenu) btn_UpgradeMenu->AddListener(this, [this] { OpenUpgradeMenu(); });
  if (btn_UpgradeClose) btn_UpgradeClose->AddListener(this, [this] { CloseUpgradeMenu(); });
}

void UpgradeMenuController::MB_OnDestroy() {
  if (btn_UpgradeMenu) btn_UpgradeMenu->RemoveListener(this);
  if (btn_UpgradeClose) btn_UpgradeClose->RemoveListener(this);
}

void UpgradeMenuController::MB_Start() {
  _dataManager = Managers::DataManager::Instance();
  // Stays hidden until GameStatus_Start shows it.
  if (menu) menu->SetActive(false);
}

void UpgradeMenuController::OpenUpgradeMenu() {
  Push(CustomManagerEvents::UpgradeMenuState, {true});
  if (holder) holder->SetActive(true);
}

void UpgradeMenuController::GameStatusStart(const Arguments&) {
  if (menu) menu->SetActive(true);
}

void UpgradeMenuController::UpgradeMenuStatus(const Arguments& arguments) {
  if (!menu) return;
  // The selected turret decides: a turret unlocked elsewhere announces itself too, and
  // must not show the menu over a locked one.
  LaserManager* lasers = LaserManager::Instance();
  LaserComponentsHelper* current = lasers ? lasers->currentLaser.Get() : nullptr;
  // An event can come before MB_Start has filled the cached pointer, so the instance is looked up
  // then.
  Managers::DataManager* data = _dataManager ? _dataManager : Managers::DataManager::Instance();
  // With no turret selected, the event's first argument names the turret to test; without the
  // economy data as well, the menu is hidden.
  bool unlocked = current ? current->IsUnlocked() : data && data->IsLaserUnlocked(arguments.Get<int>(0));
  menu->SetActive(unlocked);
}

void UpgradeMenuController::EarnMoneyFromMine(const Arguments&) {
  Managers::DataManager* data = _dataManager ? _dataManager : Managers::DataManager::Instance();
  if (!redPopup || !data) return;
  float money = data->Money();
  bool affordable = false;
  for (const engine::Ref<UpgradeMenuActor>& button : upgradeMenuActors) {
    // The comparison is strict: with 30 held, a cost of 30 does not count but 29 does. One such
    // button is enough.
    if (button && button->GetCurrentCost() < money) {
      affordable = true;
      break;
    }
  }
  // Set both ways, so an earning that finds nothing affordable also turns the popup off.
  redPopup->SetActive(affordable);
}

void UpgradeMenuController::CloseUpgradeMenu() {
  Push(CustomManagerEvents::UpgradeMenuState, {false});
  if (holder) holder->SetActive(false);
}

// Takes the same path as the close button, so UpgradeMenuState false is pushed even when the menu
// was not open.
void UpgradeMenuController::BtnClick_Play(const Arguments&) { CloseUpgradeMenu(); }

}  // namespace Game
