/*
 * Answers events from two managers with a fading screen overlay. The level manager's layer event
 * and the game manager's game-over event lead to one flash routine, which paints the shared image
 * and lets its alpha run to 0. The toast for a layer is pushed as an event for the HUD to draw.
 */
#include "game/presentation/celebration_actor.h"

#include "game/common/custom_manager_events.h"
#include "game/lasers/laser_manager.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"

namespace Game {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;

void CelebrationActor::MB_Listen(bool status) {
  if (auto* levels = Vellmark::Managers::LevelManager::Instance()) {
    levels->Listen(status, CustomManagerEvents::LayerCompleted, Sub<&CelebrationActor::LayerCompleted>(this));
  }
  if (auto* game = Vellmark::Managers::GameManager::Instance()) {
    game->Listen(status, "GameStatus_GameOver", Sub<&CelebrationActor::GameOver>(this));
  }
}

void CelebrationActor::MB_Start() {
  if (engine::Image* image = flash.Get()) {
    image->color.a = 0.0f;
    image->raycastTarget = false;
  }
}

void CelebrationActor::LayerCompleted(const Arguments& arguments) {
  // The field in view only, as the camera zooms only for it.
  const LaserManager* lasers = Manager();
  if (!lasers || arguments.Get<int>(1) != lasers->CurrentLaserID()) return;
  Push(CustomManagerEvents::LaunchInfoText, {kLayerText, true});
  Flash(layerColor, layerSeconds);
}

void CelebrationActor::GameOver(const Arguments& arguments) {
  if (arguments.Get<bool>(0)) Flash(wonColor, wonSeconds);
}

void CelebrationActor::Flash(engine::Color color, float seconds) {
  engine::Image* image = flash.Get();
  if (!image) return;
  // A new moment takes over from one still fading.
  world().tweens().Kill(image);
  image->color = color;
  // The tween's callbacks may run after the image is gone, so they hold a checked reference
  // instead of the pointer.
  engine::Ref<engine::Image> ref(image);
  // With OutQuad three quarters of the fade is done at half time: the default win flash falls from
  // alpha 0.7 to 0.175 after 0.6 of its 1.2 seconds. SetTarget(image) ties the tween to the key
  // that Kill uses above.
  world()
      .tweens()
      .FadeTo([ref] { return ref ? ref->color : engine::Color{}; },
              [ref](engine::Color c) {
                if (ref) ref->color = c;
              },
              0.0f, seconds)
      .SetEase(engine::Ease::OutQuad)
      .SetTarget(image)
      .SetLink(gameObject());
}

}  // namespace Game
