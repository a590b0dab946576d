#include "game/lasers/laser_manager.h"

#include "game/economy/data_manager.h"
#include "game/lasers/laser_components_helper.h"
#include "platform/tween.h"
#include "shell/level_manager.h"

namespace Game {

using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::LevelManager;

void LaserManager::MB_Listen(bool status) {
  if (LevelManager* levels = LevelManager::Instance()) {
    levels->Listen(status, "InitLevel", Sub<&LaserManager::InitLevel>(this));
  }
}

void LaserManager::Join(LaserComponentsHelper& unit) {
  lasers.emplace_back(&unit);
  if (auto* data = Managers::DataManager::Instance()) data->SetTurretCount(lasers.size());
}

int LaserManager::CurrentLaserID() const {
  LaserComponentsHelper* current = currentLaser.Get();
  return current ? current->LaserID : 0;
}

void LaserManager::InitLevel(const Arguments&) {
  // The turrets are in the list only once they have started; the short wait lets them.
  world().tweens().DelayedCall(0.02f, [this] {
    if (lasers.empty()) return;
    _laserIndex = 0;
    SelectCurrent();
  }).SetLink(gameObject());
}

void LaserManager::IncrementCurrentLaser() {
  if (lasers.empty()) return;
  _laserIndex = std::min(_laserIndex + 1, static_cast<int>(lasers.size()) - 1);
  SelectCurrent();
}

void LaserManager::DecrementCurrentLaser() {
  if (lasers.empty()) return;
  _laserIndex = std::max(_laserIndex - 1, 0);
  SelectCurrent();
}

void LaserManager::SelectCurrent() {
  currentLaser = lasers[static_cast<std::size_t>(_laserIndex)];
  LaserComponentsHelper* current = currentLaser.Get();
  if (!current) return;
  int id = current->LaserID;
  // The HUD, the camera and the upgrade menu learn of the move in this order; the unlock
  // menu last, and only for a locked turret.
  Publish("UpdateMineNumber", {id + 1});
  Publish("SwitchCamera", {id});
  Publish("UpgradeMenuStatus", {id});
  if (!current->IsUnlocked()) Publish("InitUnlockData", {current});
}

}  // namespace Game
