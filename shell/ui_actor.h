#pragma once
// The shell's menus: home, in game, success and fail, the header with the level number,
// the three menu buttons, and the level's camera look. One panel per kind is open.

#include "framework/actor.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace Vellmark::Managers {
class GameManager;
}

namespace Vellmark::Actors {

enum class MenuType { Menu = 0, SubMenu = 1, Child = 2 };

class UiActor : public ManagerFramework::Actor<Managers::GameManager> {
 public:
  // # Panels #
  engine::Ref<engine::GameObject> menu_Home;
  engine::Ref<engine::GameObject> menu_InGame;
  engine::Ref<engine::GameObject> menu_Success;
  engine::Ref<engine::GameObject> menu_Fail;
  engine::Ref<engine::GameObject> pnl_Header;
  // Menu / Home, Menu / Success, Menu / Fail
  engine::Ref<engine::Button> btn_Play;
  engine::Ref<engine::Button> btn_Continue;
  engine::Ref<engine::Button> btn_Retry;
  // Panel / Header
  engine::Ref<engine::Label> txt_Level;
  // # Level Completed Particle #
  engine::Ref<engine::GameObject> obj_LevelCompleted;
  /// Seconds of the camera background colour change.
  float colorLerpDuration = 0.15f;

  template <class V>
  void EditorFields(V& v) {
    v("menu_Home", menu_Home);
    v("menu_InGame", menu_InGame);
    v("menu_Success", menu_Success);
    v("menu_Fail", menu_Fail);
    v("pnl_Header", pnl_Header);
    v("btn_Play", btn_Play);
    v("btn_Continue", btn_Continue);
    v("btn_Retry", btn_Retry);
    v("txt_Level", txt_Level);
    v("obj_LevelCompleted", obj_LevelCompleted);
    v("colorLerpDuration", colorLerpDuration);
  }

  /// Opens `panel` in the slot of `menuType`; a Menu closes every slot first.
  virtual void OpenPanel(engine::GameObject& panel, MenuType menuType);
  /// Closes the panel of that kind; false when the slot was empty (or the kind unknown).
  virtual bool HidePanel(MenuType menuType);

  engine::GameObject* OpenMenu() const { return SelectedMenu.Get(); }

 protected:
  using Arguments = ManagerFramework::Arguments;

  virtual void InitLevel(const Arguments& args);
  virtual void GameStatus_Init(const Arguments& args);
  virtual void GameStatus_Start(const Arguments& args);
  virtual void GameStatus_GameOver(const Arguments& args);
  virtual void GameStatus_Restart(const Arguments& args);
  virtual void ShowMenu_Home();
  virtual void ShowMenu_InGame();
  virtual void ShowMenu_Success();
  virtual void ShowMenu_Fail();
  virtual void BtnClick_Play();
  virtual void BtnClick_Continue();
  virtual void BtnClick_Retry();

  void MB_Awake() override;
  void MB_Update() override;
  void MB_Listen(bool status) override;

  engine::Ref<engine::GameObject> SelectedChild;
  engine::Ref<engine::GameObject> SelectedMenu;
  engine::Ref<engine::GameObject> SelectedSubMenu;

 private:
  engine::Routine ShowResultAfter(bool isSuccess, float uiDelay);
  void PressButton(ManagerFramework::EventName name);
};

}  // namespace Vellmark::Actors
