#include "game/presentation/upgrade_menu_actor.h"

#include <limits>

#include <fmt/format.h>

#include "game/common/custom_manager_events.h"
#include "game/common/int_extensions.h"
#include "game/economy/data_manager.h"
#include "game/lasers/laser_components_helper.h"
#include "game/lasers/laser_manager.h"
#include "platform/world.h"
#include "shell/game_manager.h"
#include "shell/sound_manager.h"
#include "shell/vibration_manager.h"

namespace Game {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::GameManager;
using Vellmark::Managers::VibrationManager;

void UpgradeMenuActor::MB_Listen(bool status) {
  if (GameManager* game = GameManager::Instance()) {
    game->Listen(status, CustomManagerEvents::UpgradeMenuState, Sub<&UpgradeMenuActor::UpgradeMenuState>(this));
  }
  if (auto* levels = Manager()) {
    levels->Listen(status, CustomManagerEvents::UpdateUpgradeMenuData, Sub<&UpgradeMenuActor::UpdateUpgradeMenuData>(this));
  }
}

void UpgradeMenuActor::MB_Awake() {
  _dataManager = Managers::DataManager::Instance();
  if (btn_Buy) btn_Buy->AddListener(this, [this] { Btn_BuyClick(); });
}

void UpgradeMenuActor::MB_OnDestroy() {
  if (btn_Buy) btn_Buy->RemoveListener(this);
}

void UpgradeMenuActor::MB_Start() { _laserManager = LaserManager::Instance(); }

void UpgradeMenuActor::MB_Update() {
  GameManager* game = GameManager::Instance();
  if (!game || !game->IsGameStarted() || game->IsGameOver()) return;
  if (world().time().frameCount % 10 != 0) return;
  UpdateMenuPrice();
}

// A button whose panel started closed has not woken yet when the panel first opens or the
// marker asks; the scene's managers answer all the same.
Managers::DataManager* UpgradeMenuActor::Data() const {
  return _dataManager ? _dataManager : Managers::DataManager::Instance();
}

int UpgradeMenuActor::CurrentLaserID() const {
  const LaserManager* lasers = _laserManager ? _laserManager : LaserManager::Instance();
  return lasers ? lasers->CurrentLaserID() : 0;
}

UpgradeMenuActor::Offer UpgradeMenuActor::CurrentOffer(int c, bool levelText) const {
  const Managers::DataManager& d = *Data();
  auto text = [levelText](auto&& make) { return levelText ? make() : std::string(); };
  switch (upgradeType) {
    case UpgradeTypes::Income:
      return {true, d.GetIncomePrice(c), text([&] { return d.GetIncome_UpgradeLevel(c); }), d.IsIncomeMax(c)};
    case UpgradeTypes::Power:
      return {true, d.GetPowerPrice(c), text([&] { return d.GetPower_UpgradeLevel(c); }), d.IsPowerMax(c)};
    case UpgradeTypes::AttackCapacity:
      return {true, d.GetRadiusPrice(c), text([&] { return d.GetRadius_UpgradeLevel(c); }), d.IsRadiusMax(c)};
    case UpgradeTypes::TurnSpeed:
      return {true, d.GetTurnSpeedPrice(c), text([&] { return d.GetTurnSpeedUpgradeLevel(c); }), d.IsTurnSpeedMax(c)};
    case UpgradeTypes::FireRate:
      return {true, d.GetFireRatePrice(c), text([&] { return d.GetFireRateUpgradeLevel(c); }), d.IsFireRateMax(c)};
  }
  return {};
}

void UpgradeMenuActor::UpdateMenuPrice() {
  if (!Data()) return;
  Offer offer = CurrentOffer(CurrentLaserID());
  if (!offer.known) world().console().Warning("Upgrade Type not found!");
  _maxLevel = offer.isMax;
  // Set at MAX too: the label is shared by every turret, and another one's level would stay.
  if (txt_level) txt_level->text = "LVL " + offer.levelText;
  if (_maxLevel) {
    if (img_menu) img_menu->sprite = enoughMoneySprite;
    if (txt_price) txt_price->text = "MAX";
  } else {
    bool affordable = Data()->Money() >= static_cast<float>(offer.price);
    if (img_menu) img_menu->sprite = affordable ? enoughMoneySprite : notEnoughMoneySprite;
    if (txt_price) txt_price->text = IntExtensions::Money(static_cast<float>(offer.price));
  }
  _maxLevel = false;
}

void UpgradeMenuActor::Btn_BuyClick() {
  int c = CurrentLaserID();
  Offer offer = CurrentOffer(c);
  if (!offer.known) {
    world().console().Warning("Upgrade Type not found!");
  } else if (_dataManager->Money() >= static_cast<float>(offer.price) && !offer.isMax) {
    auto price = static_cast<float>(offer.price);
    switch (upgradeType) {
      case UpgradeTypes::Power:
        Bought();
        if (_laserManager) _laserManager->isUpgraded = true;
        // The selected turret applies it at once, before the money is taken.
        Push(CustomManagerEvents::UpgradeLasers, {upgradeType, c});
        if (_laserManager && _laserManager->currentLaser) _laserManager->currentLaser->LaunchLaserParticles();
        _dataManager->DecrementMoney(price);
        break;
      case UpgradeTypes::AttackCapacity:
        Bought();
        _dataManager->IncrementRadiusLevel(c);
        _dataManager->DecrementMoney(price);
        break;
      default:
        Bought();
        Push(CustomManagerEvents::UpgradeLasers, {upgradeType, c});
        _dataManager->DecrementMoney(price);
        break;
    }
  } else if (!offer.isMax) {
    Vellmark::Managers::PlaySound(engine::Sound::NotEnoughMoney);
  }
  Push(CustomManagerEvents::UpdateUpgradeMenuData);
  ClickVisual();
  _dataManager->SaveAll();
}

float UpgradeMenuActor::GetCurrentCost() const {
  const Managers::DataManager* data = Data();
  if (!data) return std::numeric_limits<float>::infinity();
  // Asked twice a hit: the price and level test alone, no offer with its text. A kind at its
  // highest level (an unknown kind counts as one) can no longer be bought, whatever its last
  // price was.
  const int c = CurrentLaserID();
  if (data->IsMaxLevel(upgradeType, c)) return std::numeric_limits<float>::infinity();
  return static_cast<float>(data->GetPrice(upgradeType, c));
}

void UpgradeMenuActor::Bought() {
  Vellmark::Managers::PlaySound(engine::Sound::Purchase);
  if (VibrationManager* vibration = VibrationManager::Instance()) vibration->TriggerLightImpact();
}

void UpgradeMenuActor::ClickVisual() {
  // A tap during a pulse restarts it from the rest size instead of growing on top of it.
  _clickTween.Complete();
  if (!holder) return;
  _clickTween = world()
                    .tweens()
                    .ScaleTo(holder->transform(), glm::vec3(1.04f), 0.1f)
                    .SetEase(engine::Ease::InOutSine)
                    .SetLoops(2, engine::LoopType::Yoyo)
                    .SetLink(gameObject());
}

}  // namespace Game
