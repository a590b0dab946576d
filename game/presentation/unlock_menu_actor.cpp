/*
 * Sells the selected turret and keeps the button's price, background and visibility current. The
 * laser manager's events bring the price to show and prompt the visibility check, while the
 * background is polled against the player's money during play. A click does not rely on the price
 * shown: it reads the selection and its cost afresh, takes the money and then unlocks.
 */
#include "game/presentation/unlock_menu_actor.h"

#include <fmt/format.h>

#include "game/common/custom_manager_events.h"
#include "game/common/int_extensions.h"
#include "game/economy/data_manager.h"
#include "game/lasers/laser_actor.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "platform/world.h"
#include "shell/game_manager.h"
#include "shell/sound_manager.h"

namespace Game::Actors {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::GameManager;

void UnlockMenuActor::MB_Listen(bool status) {
  // Both events come from the laser manager, not from the level manager this actor is bound to.
  if (LaserManager* lasers = LaserManager::Instance()) {
    lasers->Listen(status, CustomManagerEvents::InitUnlockData, Sub<&UnlockMenuActor::OnInitUnlockData>(this));
    lasers->Listen(status, CustomManagerEvents::UpgradeMenuStatus, Sub<&UnlockMenuActor::OnUpgradeMenuStatus>(this));
  }
}

void UnlockMenuActor::OnUpgradeMenuStatus(const Arguments&) {
  // Shown only while the selected turret is locked; the payload may name a turret unlocked
  // elsewhere, so the selection decides.
  LaserManager* lasers = LaserManager::Instance();
  LaserComponentsHelper* current = lasers ? lasers->currentLaser.Get() : nullptr;
  // With nothing selected the button keeps its last state.
  if (btn_Unlock && current) btn_Unlock->gameObject().SetActive(!current->IsUnlocked());
}

void UnlockMenuActor::MB_Awake() {
  if (btn_Unlock) btn_Unlock->AddListener(this, [this] { Unlock(); });
}

void UnlockMenuActor::MB_OnDestroy() {
  if (btn_Unlock) btn_Unlock->RemoveListener(this);
}

// Until this runs the pointer is null, and both CheckMoney and Unlock return without acting.
void UnlockMenuActor::MB_Start() { _dataManager = Managers::DataManager::Instance(); }

void UnlockMenuActor::MB_Update() {
  GameManager* game = GameManager::Instance();
  if (!game || !game->IsGameStarted() || game->IsGameOver()) return;
  // Polls on frames 10, 20, 30 and so on, so the background can trail the money by up to nine
  // frames.
  if (world().time().frameCount % 10 != 0) return;
  CheckMoney();
}

void UnlockMenuActor::CheckMoney() {
  if (!image || !_dataManager) return;
  // Money equal to the cost is enough, matching the test in Unlock: 100 held against a cost of 100
  // shows the affordable sprite.
  image->sprite = _dataManager->Money() < static_cast<float>(_unlockCost) ? notEnoughMoneySprite : enoughMoneySprite;
}

void UnlockMenuActor::OnInitUnlockData(const Arguments& arguments) {
  auto* unit = arguments.Get<LaserComponentsHelper*>(0);
  // A missing unit or laser actor gives a price of 0 rather than keeping the previous turret's.
  _unlockCost = unit && unit->LaserActor ? unit->LaserActor->UnlockCost : 0;
  if (costText) costText->text = IntExtensions::Money(static_cast<float>(_unlockCost));
}

void UnlockMenuActor::Unlock() {
  LaserManager* lasers = LaserManager::Instance();
  LaserComponentsHelper* current = lasers ? lasers->currentLaser.Get() : nullptr;
  // The selected turret at its own price: the last announced one may have been unlocked
  // by its canvas since, or the selection may have moved to an unlocked turret.
  if (!current || current->IsUnlocked() || !_dataManager) return;
  int cost = current->LaserActor ? current->LaserActor->UnlockCost : 0;
  if (_dataManager->Money() < static_cast<float>(cost)) {
    world().console().Log("Not enough money");
    Vellmark::Managers::PlaySound(engine::Sound::NotEnoughMoney);
    return;
  }
  _dataManager->DecrementMoney(static_cast<float>(cost));
  current->UnlockLaser();
}

}  // namespace Game::Actors
