#pragma once
// Chooses the level for a level number, creates its content, applies its fog and
// announces it with "InitLevel". Tutorial levels play once, ordered levels in sequence,
// then random levels, avoiding the most recently completed ones.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/manager.h"
#include "platform/ref.h"
#include "shell/level.h"
#include "shell/level_actor.h"

namespace Vellmark::Managers {

using LevelList = std::vector<std::shared_ptr<Level>>;

class LevelManager : public ManagerFramework::Manager<LevelManager> {
 public:
  static constexpr engine::ExecutionOrder kExecutionOrder{-32765};

  bool isRateUsEnabled = false;  // read by nothing yet
  int rateUsLevel = 8;           // read by nothing yet
  engine::Ref<Actors::LevelActor> levelActor;
  std::shared_ptr<Level> levelData;

  // Filled by the scene.
  LevelList tutorialLevels;
  LevelList orderedLevels;
  LevelList randomLevels;

  template <class V>
  void EditorFields(V& v) {
    v("isRateUsEnabled", isRateUsEnabled);
    v("rateUsLevel", rateUsLevel);
    v("tutorialLevels", tutorialLevels);
    v("orderedLevels", orderedLevels);
    v("randomLevels", randomLevels);
  }

  bool levelFailed = false;
  int levelIndex = 0;

  virtual void GameStatus_Init(const ManagerFramework::Arguments& args);
  virtual void GameStatus_GameOver(const ManagerFramework::Arguments& args);
  virtual void GameStatus_Restart(const ManagerFramework::Arguments& args);
  /// The level for number `index` given the recently completed names; null when none.
  virtual std::shared_ptr<Level> LoadLevelData(int index, const std::optional<std::vector<std::string>>& previousLevelNames);

  /// The levels of `list` whose name is not in `excludeNames` (all of them when absent).
  static LevelList FilterRandomizedLevelList(const LevelList& list,
                                             const std::optional<std::vector<std::string>>& excludeNames);
  /// Applies the current level's fog to the scene-wide render settings.
  void SetupFog();

  void Debug_LevelComplete();
  void Debug_LevelFailed();

 protected:
  void MB_Listen(bool status) override;
  /// Adds the current level to the recently completed names, keeping the newest of the
  /// reference list's size minus two (random levels, else ordered ones).
  void RememberCompletedLevel();
};

}  // namespace Vellmark::Managers
