/*
 * Gives the mine-data manager the list in which each mine looks up its own index 0.01 s after
 * starting, so the hand-over must happen before that.
 */
#include "game/mines/global_mine_controller.h"

#include "game/mines/mine_data_manager.h"
#include "platform/console.h"
#include "platform/world.h"
#include "shell/level_manager.h"

namespace Game::Scripts::Actors::Mine {

void GlobalMineController::MB_Start() {
  auto* manager = Managers::MineDataManager::Instance();
  if (!manager) {
    world().console().Error("GlobalMineController: no MineDataManager in the scene; broken mines are not stored");
    return;
  }
  manager->GetData(mineActors);
}

}  // namespace Game::Scripts::Actors::Mine
