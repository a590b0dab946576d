#pragma once
// The actor on the root of a level's scene content; the only way a level ends in play.

#include "framework/actor.h"

namespace Vellmark::Managers {
class LevelManager;
}

namespace Vellmark::Actors {

class LevelActor : public ManagerFramework::Actor<Managers::LevelManager> {
 public:
  /// Called once the level's content exists, before "InitLevel" is published.
  virtual void InitLevel() = 0;
  /// Ends the level: pushes "FinishLevel" [isSuccess, uiDelay].
  virtual void FinishLevel(bool isSuccess, float uiDelay);
};

}  // namespace Vellmark::Actors
