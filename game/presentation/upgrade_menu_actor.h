#pragma once
// One upgrade button: shows the selected turret's level and price for its kind, looks
// affordable or too dear as the money changes, and buys the next level on a tap.

#include <string>

#include "framework/actor.h"
#include "game/economy/upgrade_types.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shell/level_manager.h"

namespace Game {

class LaserManager;
namespace Managers {
class DataManager;
}

class UpgradeMenuActor : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager> {
 public:
  // Properties
  UpgradeTypes upgradeType = UpgradeTypes::Income;
  // Components
  engine::Ref<engine::Image> img_menu;
  /// Sprite names of the background: affordable (and at the highest level), too dear.
  std::string enoughMoneySprite;
  std::string notEnoughMoneySprite;
  engine::Ref<engine::Label> txt_price;
  engine::Ref<engine::Label> txt_level;
  /// Pulses when tapped.
  engine::Ref<engine::GameObject> holder;
  /// Its clicks buy.
  engine::Ref<engine::Button> btn_Buy;

  template <class V>
  void EditorFields(V& v) {
    v("upgradeType", upgradeType);
    v("img_menu", img_menu);
    v("enoughMoneySprite", enoughMoneySprite);
    v("notEnoughMoneySprite", notEnoughMoneySprite);
    v("txt_price", txt_price);
    v("txt_level", txt_level);
    v("holder", holder);
    v("btn_Buy", btn_Buy);
  }

  /// Buys the next level for the selected turret when the money suffices and the kind is
  /// below its highest level; pulses and saves the records either way.
  void Btn_BuyClick();
  /// Refreshes the labels and the background.
  void UpdateMenuPrice();
  /// The price the affordability marker compares for the selected turret; infinite once the
  /// kind is at its highest level.
  float GetCurrentCost() const;

 protected:
  void MB_Awake() override;
  void MB_Start() override;
  void MB_Update() override;
  void MB_OnDestroy() override;
  void MB_Listen(bool status) override;

 private:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  struct Offer {
    bool known = false;
    int price = 0;
    std::string levelText;
    bool isMax = false;
  };
  /// Without `levelText` the level's text is left empty: the price check runs on every hit.
  Offer CurrentOffer(int laserIndex, bool levelText = true) const;
  int CurrentLaserID() const;
  Managers::DataManager* Data() const;
  void Bought();
  void ClickVisual();
  void UpgradeMenuState(const Arguments&) {}
  void UpdateUpgradeMenuData(const Arguments&) {}

  Managers::DataManager* _dataManager = nullptr;
  LaserManager* _laserManager = nullptr;
  engine::Tween _clickTween;
  bool _maxLevel = false;
};

}  // namespace Game
