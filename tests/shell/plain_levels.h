#pragma once
// The least a level needs, so the shell's tests run without the game's own level types;
// the plain LevelManager chooses among them.

#include "shell/level.h"
#include "shell/level_actor.h"
#include "shell/level_manager.h"

namespace qbtest {

struct PlainLevel : Vellmark::Managers::Level {};

struct PlainLevelActor : Vellmark::Actors::LevelActor {
  void InitLevel() override {}
};

}  // namespace qbtest
