#pragma once
// The unlock button: buys the selected turret, and shows only while that turret is locked.

#include <string>

#include "framework/actor.h"
#include "platform/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shell/level_manager.h"

namespace Game::Managers {
class DataManager;
}

namespace Game::Actors {

class UnlockMenuActor : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager> {
 public:
  // Components
  engine::Ref<engine::Label> costText;
  engine::Ref<engine::Image> image;
  /// Sprite names of the background: affordable, too dear.
  std::string enoughMoneySprite;
  std::string notEnoughMoneySprite;
  /// Its clicks unlock.
  engine::Ref<engine::Button> btn_Unlock;

  template <class V>
  void EditorFields(V& v) {
    v("costText", costText);
    v("image", image);
    v("enoughMoneySprite", enoughMoneySprite);
    v("notEnoughMoneySprite", notEnoughMoneySprite);
    v("btn_Unlock", btn_Unlock);
  }

  /// Buys the selected turret at its own price; does nothing when it is unlocked.
  void Unlock();
  /// The price last announced by "InitUnlockData"; 0 before the first.
  int UnlockCost() const { return _unlockCost; }

 protected:
  void MB_Awake() override;
  void MB_Start() override;
  void MB_Update() override;
  void MB_OnDestroy() override;
  void MB_Listen(bool status) override;

 private:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void CheckMoney();
  void OnInitUnlockData(const Arguments& arguments);
  void OnUpgradeMenuStatus(const Arguments& arguments);

  Managers::DataManager* _dataManager = nullptr;
  int _unlockCost = 0;
};

}  // namespace Game::Actors
