#pragma once
// The game's level manager and level types: one touch only, and a cleared layer of
// mines does not end the level.

#include "shell/level_actor.h"
#include "shell/level_manager.h"

class LevelManagerOverride : public Vellmark::Managers::LevelManager {
 protected:
  void MB_Awake() override;
  void MB_Listen(bool status) override;

 private:
  void InitLevel(const Vellmark::ManagerFramework::Arguments&) {}
  void LayerCompleted(const Vellmark::ManagerFramework::Arguments&) {}
};

class GameLevel : public Vellmark::Managers::Level {};

class GameLevelActor : public Vellmark::Actors::LevelActor {
 public:
  void InitLevel() override {}
};
