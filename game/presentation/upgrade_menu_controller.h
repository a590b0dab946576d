#pragma once
// The upgrade panel: shown during play while the selected turret is unlocked, opened by
// its button, closed by play or by hiding the menu; its marker shows when some upgrade is
// affordable.

#include <vector>

#include "framework/actor.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/button.h"
#include "shell/game_manager.h"

namespace Game {

class FastForward;
class UpgradeMenuActor;
namespace Managers {
class DataManager;
}

class UpgradeMenuController : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::GameManager> {
 public:
  // Components
  /// The buttons the affordability marker considers, in order.
  std::vector<engine::Ref<UpgradeMenuActor>> upgradeMenuActors;
  /// The whole upgrade menu.
  engine::Ref<engine::GameObject> menu;
  /// The affordability marker.
  engine::Ref<engine::GameObject> redPopup;
  /// The opened panel.
  engine::Ref<engine::GameObject> holder;
  /// Its clicks open the panel.
  engine::Ref<engine::Button> btn_UpgradeMenu;
  /// Closes the panel as starting play does, without starting it.
  engine::Ref<engine::Button> btn_UpgradeClose;

  template <class V>
  void EditorFields(V& v) {
    v("upgradeMenuActors", upgradeMenuActors);
    v("menu", menu);
    v("redPopup", redPopup);
    v("holder", holder);
    v("btn_UpgradeMenu", btn_UpgradeMenu);
    v("btn_UpgradeClose", btn_UpgradeClose);
  }

  /// Opens the panel and tells the turrets, which pause while it is open.
  void OpenUpgradeMenu();
  void CloseUpgradeMenu();

 protected:
  void MB_Awake() override;
  void MB_Start() override;
  void MB_OnDestroy() override;
  void MB_Listen(bool status) override;

 private:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void GameStatusStart(const Arguments&);
  void GameStatusGameOver(const Arguments&);
  void UpgradeMenuStatus(const Arguments&);
  void EarnMoneyFromMine(const Arguments&);
  void ShowMoney(const Arguments&);
  void BtnClick_Play(const Arguments&);
  /// Shows the menu while a level plays on an unlocked turret, else hides it, closing an open panel.
  void ShowMenu();
  /// Shows the marker when some upgrade below its highest level costs no more than the money.
  void RefreshMarker();
  Managers::DataManager* Data() const;

  Managers::DataManager* _dataManager = nullptr;
  const FastForward* _fastForward = nullptr;
};

}  // namespace Game
