/*
 * Switches the menu panels in answer to game status events, reports button presses and applies
 * each level's camera look. The status handlers open panels through OpenPanel, which remembers the
 * open one in a slot per kind so that HidePanel can close it later. A button press opens no panel
 * itself: PressButton pushes an event, and the menus follow when a status event arrives.
 */
#include "shell/ui_actor.h"

#include <fmt/format.h>

#include "platform/input.h"
#include "platform/render/camera.h"
#include "platform/render/skybox.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "shell/analytics_manager.h"
#include "shell/game_data.h"
#include "shell/game_manager.h"
#include "shell/level.h"
#include "shell/level_manager.h"
#include "shell/vibration_manager.h"

namespace Vellmark::Actors {

using ManagerFramework::Sub;
using Managers::GameManager;
using Managers::LevelManager;

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get()) o->SetActive(active);
}
}  // namespace

void UiActor::MB_Awake() {
  // The slots start empty, so HidePanel could not close a panel the scene left on; these are
  // switched off directly.
  for (auto* panel : {&menu_Home, &menu_InGame, &menu_Success, &menu_Fail, &pnl_Header, &obj_LevelCompleted}) {
    SetActive(*panel, false);
  }
}

void UiActor::MB_Listen(bool status) {
  if (status) {
    if (auto* b = btn_Play.Get()) b->AddListener(this, [this] { BtnClick_Play(); });
    if (auto* b = btn_Continue.Get()) b->AddListener(this, [this] { BtnClick_Continue(); });
    if (auto* b = btn_Retry.Get()) b->AddListener(this, [this] { BtnClick_Retry(); });
  } else {
    // The click handlers capture this actor, so they must be gone before it is. Removal goes by
    // owner, which is why no handler is stored.
    for (auto* button : {&btn_Play, &btn_Continue, &btn_Retry}) {
      if (auto* b = button->Get()) b->RemoveListener(this);
    }
  }
  // The same calls subscribe and unsubscribe, depending on status, so a new event needs just one
  // line here.
  if (GameManager* game = GameManager::Instance()) {
    game->Listen(status, "GameStatus_Init", Sub<&UiActor::GameStatus_Init>(this));
    game->Listen(status, "GameStatus_Start", Sub<&UiActor::GameStatus_Start>(this));
    game->Listen(status, "GameStatus_GameOver", Sub<&UiActor::GameStatus_GameOver>(this));
    game->Listen(status, "GameStatus_Restart", Sub<&UiActor::GameStatus_Restart>(this));
  }
  if (LevelManager* levels = LevelManager::Instance()) {
    levels->Listen(status, "InitLevel", Sub<&UiActor::InitLevel>(this));
  }
}

void UiActor::OpenPanel(engine::GameObject& panel, MenuType menuType) {
  // Closing comes before activating, so reopening the panel already in the slot leaves it on and
  // recorded. A SubMenu keeps the Menu beneath it open, and a Child replaces just the previous
  // Child.
  HidePanel(MenuType::Child);
  engine::Ref<engine::GameObject>* slot = &SelectedChild;
  if (menuType == MenuType::Menu) {
    HidePanel(MenuType::SubMenu);
    HidePanel(MenuType::Menu);
    slot = &SelectedMenu;
  } else if (menuType == MenuType::SubMenu) {
    HidePanel(MenuType::SubMenu);
    slot = &SelectedSubMenu;
  }
  panel.SetActive(true);
  *slot = &panel;
}

bool UiActor::HidePanel(MenuType menuType) {
  engine::Ref<engine::GameObject>* slot = nullptr;
  switch (menuType) {
    case MenuType::Menu: slot = &SelectedMenu; break;
    case MenuType::SubMenu: slot = &SelectedSubMenu; break;
    case MenuType::Child: slot = &SelectedChild; break;
    default: return false;
  }
  engine::GameObject* panel = slot->Get();
  if (!panel) return false;
  panel->SetActive(false);
  slot->Reset();
  return true;
}

void UiActor::ShowMenu_Home() {
  if (auto* m = menu_Home.Get()) OpenPanel(*m, MenuType::Menu);
}
void UiActor::ShowMenu_InGame() {
  if (auto* m = menu_InGame.Get()) OpenPanel(*m, MenuType::Menu);
}
void UiActor::ShowMenu_Success() {
  if (auto* m = menu_Success.Get()) OpenPanel(*m, MenuType::Menu);
}
void UiActor::ShowMenu_Fail() {
  if (auto* m = menu_Fail.Get()) OpenPanel(*m, MenuType::Menu);
}

void UiActor::GameStatus_Init(const Arguments& args) {
  const auto* data = args.Get<Entities::GameData*>(0);
  ShowMenu_Home();
  // Level counts from zero: a stored 0 is shown as LEVEL 1. The sender must pass a valid GameData
  // as the first argument.
  if (auto* label = txt_Level.Get()) label->text = fmt::format("LEVEL {}", data->Level + 1);
  if (auto* header = pnl_Header.Get(); header && !header->ActiveSelf()) header->SetActive(true);
}

void UiActor::GameStatus_Start(const Arguments&) { ShowMenu_InGame(); }

void UiActor::GameStatus_GameOver(const Arguments& args) {
  bool isSuccess = args.Get<bool>(0);
  // The delay is optional; an event that carries just the result waits 0 seconds.
  float uiDelay = args.Length() >= 2 ? args.Get<float>(1) : 0.0f;
  StartRoutine(ShowResultAfter(isSuccess, uiDelay));
}

// The parameters are taken by value because the routine reads them after the wait, when the
// event's arguments may be gone. The header stays up until then.
engine::Routine UiActor::ShowResultAfter(bool isSuccess, float uiDelay) {
  co_await engine::WaitForSeconds{uiDelay};
  SetActive(pnl_Header, false);
  if (isSuccess) {
    ShowMenu_Success();
    SetActive(obj_LevelCompleted, true);
  } else {
    ShowMenu_Fail();
  }
}

void UiActor::GameStatus_Restart(const Arguments&) {
  // The header and the particle object sit in no slot, so opening another menu does not reset
  // them; they are put back here.
  SetActive(pnl_Header, true);
  SetActive(obj_LevelCompleted, false);
}

void UiActor::PressButton(ManagerFramework::EventName name) {
  Push(name);
  GameManager* game = GameManager::Instance();
  // Without a manager or game data the press is reported with level 0, the same number as the
  // first level.
  int level = game && game->gameData() ? game->gameData()->Level : 0;
  if (auto* analytics = Managers::AnalyticsManager::Instance()) analytics->BtnClickEvent(std::string(name.Name()), level);
  if (auto* vibration = Managers::VibrationManager::Instance()) vibration->TriggerLightImpact();
}

void UiActor::BtnClick_Play() { PressButton("BtnClick_Play"); }
void UiActor::BtnClick_Continue() { PressButton("BtnClick_Continue"); }
void UiActor::BtnClick_Retry() { PressButton("BtnClick_Retry"); }

void UiActor::MB_Update() {
  // A scene that hides the play button starts on any tap.
  GameManager* game = GameManager::Instance();
  engine::Button* play = btn_Play.Get();
  // ActiveSelf reads the button's own switch, so a play button left on inside a hidden panel does
  // not turn taps into a start.
  if (game && !game->IsGameStarted() && play && !play->gameObject().ActiveSelf() && world().input().PointerDown()) {
    BtnClick_Play();
  }
}

void UiActor::InitLevel(const Arguments& args) {
  const auto* level = args.Get<Managers::Level*>(0);
  engine::Camera* camera = engine::Camera::Main(world());
  // Without a main camera the lighting skybox below is left unchanged too.
  if (!camera) return;
  if (level->changeSolidColor) {
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    // The getter and setter hold a raw camera pointer, so the tween is linked to the camera's
    // object and must not outlive it.
    world().tweens()
        .To([camera] { return camera->backgroundColor; }, [camera](engine::Color c) { camera->backgroundColor = c; },
            level->cameraSolidColor, colorLerpDuration)
        .SetLink(camera->gameObject());
  }
  // The flags are independent. If a level sets both, the clear mode ends as Skybox while the
  // colour tween still runs.
  if (level->changeSkyboxMaterial) {
    camera->clearFlags = engine::CameraClearFlags::Skybox;
    if (auto* sky = camera->GetComponent<engine::Skybox>()) sky->material = level->skyboxMaterial;
  }
  if (level->changeLightningSkyboxMaterial) world().renderSettings().skybox = level->lightningSkyboxMaterial;
}

}  // namespace Vellmark::Actors
