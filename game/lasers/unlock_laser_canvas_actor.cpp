/*
 * Shows a locked turret's price and sells the turret when the player taps it. A press during a
 * started game casts a ray from the pointer, and a hit on one of this object's direct children
 * leads to the purchase. The purchase checks the lock and the balance, takes the price and then
 * has the unit unlock itself. Opening and closing the price holder are separate calls and do not
 * affect whether a tap buys.
 */
#include "game/lasers/unlock_laser_canvas_actor.h"

#include <fmt/format.h>

#include "game/common/custom_manager_events.h"
#include "game/common/int_extensions.h"
#include "game/economy/data_manager.h"
#include "game/lasers/laser_actor.h"
#include "game/lasers/laser_components_helper.h"
#include "platform/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "shell/game_manager.h"
#include "shell/sound_manager.h"

namespace Game::Scripts::Actors::Laser {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::Managers::GameManager;

void UnlockLaserCanvasActor::MB_Awake() {
  _laserComponentsHelper = GetComponent<LaserComponentsHelper>();
  if (canvas) canvas->worldCamera = engine::Camera::Main(world());
  // Starts closed, so that the first opening grows from nothing.
  if (holder) holder->transform().SetLocalScale(glm::vec3(0.0f));
  // Has to follow the component lookup above, since the price is read through the unit.
  InitUnlockData();
}

void UnlockLaserCanvasActor::MB_Start() { _dataManager = Managers::DataManager::Instance(); }

int UnlockLaserCanvasActor::UnlockCost() const {
  LaserComponentsHelper* unit = _laserComponentsHelper.Get();
  // A missing unit or laser actor reads as a price of 0.
  return unit && unit->LaserActor ? unit->LaserActor->UnlockCost : 0;
}

void UnlockLaserCanvasActor::InitUnlockData() {
  if (costText) costText->text = IntExtensions::Money(static_cast<float>(UnlockCost()));
}

void UnlockLaserCanvasActor::OpenHolder() {
  if (!holder) return;
  // OutBack overshoots scale one briefly before settling on it.
  world().tweens().ScaleTo(holder->transform(), glm::vec3(1.0f), 0.3f).SetEase(engine::Ease::OutBack);
}

void UnlockLaserCanvasActor::CloseHolder() {
  if (!holder) return;
  // An opening still under way would otherwise grow it back.
  world().tweens().Kill(&holder->transform());
  holder->transform().SetLocalScale(glm::vec3(0.0f));
}

void UnlockLaserCanvasActor::MB_Update() {
  GameManager* game = GameManager::Instance();
  // The ray is cast only on a press, which keeps idle frames cheap.
  if (!game || !game->IsGameStarted() || !world().input().PointerDown()) return;
  engine::Camera* camera = engine::Camera::Main(world());
  if (!camera) return;
  auto hit = world().Service<engine::PhysicsWorld>().RaycastFromScreen(
      camera->ViewProjection(world().screenSize()), world().input().PointerPosition(), kTapDistance, layerMask);
  if (!hit || !hit->collider) return;
  world().console().Log("Hit");
  engine::Transform* parent = hit->collider->transform().Parent();
  // Compares object identity, so a tap on another turret's collider is ignored here, as is one on
  // a collider nested deeper than a direct child.
  if (parent && &parent->gameObject() == &gameObject()) Unlock();
}

void UnlockLaserCanvasActor::Unlock() {
  LaserComponentsHelper* unit = _laserComponentsHelper.Get();
  // The lock test precedes any payment, so repeated taps cannot charge twice.
  if (!unit || !_dataManager || unit->IsUnlocked()) return;
  int cost = UnlockCost();
  // An exact balance is enough: 500 buys a turret costing 500.
  if (_dataManager->Money() >= static_cast<float>(cost)) {
    _dataManager->DecrementMoney(static_cast<float>(cost));
    unit->UnlockLaser();
  } else {
    Push(CustomManagerEvents::LaunchInfoText, {"Not Enough Money", false});
    Vellmark::Managers::PlaySound(engine::Sound::NotEnoughMoney);
  }
}

}  // namespace Game::Scripts::Actors::Laser
