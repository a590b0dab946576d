/*
 * Follows the status flow's events to choose, build, remember and remove levels. On init it picks
 * a level from the progress record, instantiates it, lets its actor set up, applies the fog and
 * then publishes "InitLevel". A won game over adds the level's name to the recent names, which the
 * next random choice avoids. Restart destroys the content, and the init that follows it builds the
 * next.
 */
#include "shell/level_manager.h"

#include <algorithm>

#include "platform/world.h"
#include "shell/game_data.h"
#include "shell/game_manager.h"
#include "shell/subtractive_random.h"

namespace Vellmark::Managers {

using ManagerFramework::Arguments;
using ManagerFramework::Sub;

void LevelManager::MB_Listen(bool status) {
  if (GameManager* game = GameManager::Instance()) {
    game->Listen(status, "GameStatus_Init", Sub<&LevelManager::GameStatus_Init>(this));
    game->Listen(status, "GameStatus_GameOver", Sub<&LevelManager::GameStatus_GameOver>(this));
    game->Listen(status, "GameStatus_Restart", Sub<&LevelManager::GameStatus_Restart>(this));
  }
}

// Walks the lists as one sequence. With 2 tutorial and 3 ordered levels, index 1 is the second
// tutorial, 4 is the third ordered level, and 5 onward is random. The index must be 0 or more, as
// it is used as a subscript unchecked.
std::shared_ptr<Level> LevelManager::LoadLevelData(int index,
                                                  const std::optional<std::vector<std::string>>& previousLevelNames) {
  levelIndex = index;
  const int t = static_cast<int>(tutorialLevels.size());
  const int o = static_cast<int>(orderedLevels.size());
  const int r = static_cast<int>(randomLevels.size());
  if (index < t) return tutorialLevels[static_cast<std::size_t>(index)];
  if (index < t + o) return orderedLevels[static_cast<std::size_t>(index - t)];
  if (r >= 1) {
    // Seeded with the level number, so the same number with the same recent names gives the same
    // level. A loss changes neither, and a retry therefore brings back the level just lost.
    SubtractiveRandom random(index);
    LevelList eligible = FilterRandomizedLevelList(randomLevels, previousLevelNames);
    // Names repeated in the list could exclude every level; then pick from all of them.
    if (eligible.empty()) eligible = randomLevels;
    return eligible[static_cast<std::size_t>(random.Next(static_cast<std::int32_t>(eligible.size())))];
  }
  // Without random levels the ordered ones repeat: with 2 tutorial and 3 ordered levels, index 5
  // gives (5 - 2) % 3 = 0, the first ordered level again.
  if (o >= 1) return orderedLevels[static_cast<std::size_t>((index - t) % o)];
  return nullptr;
}

LevelList LevelManager::FilterRandomizedLevelList(const LevelList& list,
                                                  const std::optional<std::vector<std::string>>& excludeNames) {
  if (!excludeNames) return list;
  LevelList kept;
  for (const auto& level : list) {
    if (std::find(excludeNames->begin(), excludeNames->end(), level->name) == excludeNames->end()) kept.push_back(level);
  }
  return kept;
}

void LevelManager::GameStatus_Init(const Arguments& args) {
  auto* data = args.Get<Entities::GameData*>(0);
  std::vector<std::string> known;
  for (const LevelList* list : {&tutorialLevels, &orderedLevels, &randomLevels}) {
    for (const auto& level : *list) known.push_back(level->name);
  }
  // Done before the choice: a name found in no list would exclude nothing, yet still take up one
  // of the few places among the recent names.
  if (std::string problem = data->DropUnknownLevelNames(known); !problem.empty()) data->_KeepStoredAside(problem);
  levelData = LoadLevelData(data->Level, data->LastLevels);
  // Nothing is created or announced in this case, so "InitLevel" subscribers are not called.
  if (!levelData) {
    world().console().Error("You need to assign at least 1 level to 'Ordered Levels' or 'Random Levels' list!");
    return;
  }
  engine::GameObject& content = levelData->InitializeLevel(world());
  levelActor = content.GetComponent<Actors::LevelActor>();
  // The actor prepares the content before the announcement below, so subscribers find it ready. A
  // root without an actor skips this step only.
  if (Actors::LevelActor* actor = levelActor.Get()) actor->InitLevel();
  SetupFog();
  // Subscribers get a plain pointer; levelData keeps the level alive until a later init replaces
  // it.
  Publish("InitLevel", {levelData.get()});
}

void LevelManager::GameStatus_GameOver(const Arguments& args) {
  levelFailed = !args.Get<bool>(0);
  // The status flow publishes this once per level, for an end it accepted; a "FinishLevel"
  // that arrives while the game is already over reaches no one here.
  if (!levelFailed) RememberCompletedLevel();
}

void LevelManager::GameStatus_Restart(const Arguments&) {
  if (Actors::LevelActor* actor = levelActor.Get()) {
    world().Destroy(actor->gameObject());
    levelActor.Reset();
  }
}

void LevelManager::RememberCompletedLevel() {
  // Random levels set the size of the memory when there are some. With tutorial levels alone there
  // is no reference, and nothing is remembered.
  const LevelList* reference = !randomLevels.empty() ? &randomLevels : !orderedLevels.empty() ? &orderedLevels : nullptr;
  if (!reference || !levelData) return;
  GameManager* game = GameManager::Instance();
  if (!game || !game->gameData()) return;
  // Two fewer than the list leaves a choice: of 5 differently named random levels at most 3 names
  // are kept, so at least 2 stay eligible. A list of 1 or 2 gives a cap of -1 or 0, and no name is
  // kept.
  game->gameData()->UpdateLastLevelName(static_cast<int>(reference->size()) - 2, levelData->name);
}

void LevelManager::SetupFog() {
  engine::RenderSettings& render = world().renderSettings();
  render.fog = levelData->useFog;
  if (!levelData->useFog) return;  // the other values stay as they were
  const FogSettings& fog = levelData->fogSettings;
  render.fogMode = fog.fogMode;
  render.fogColor = fog.fogColor;
  // Linear fog is described by its two distances and both exponential modes by density, so just
  // the values the mode uses are written. A mode that was never set falls to the default and
  // writes none.
  switch (fog.fogMode) {
    case engine::FogMode::Linear:
      render.fogStartDistance = fog.fogStartDistance;
      render.fogEndDistance = fog.fogEndDistance;
      break;
    case engine::FogMode::Exponential:
    case engine::FogMode::ExponentialSquared:
      render.fogDensity = fog.fogDensity;
      break;
    default:
      break;
  }
}

// Takes the same path as a real ending, through the status flow's "FinishLevel" handler, with a
// delay of 0 because none is sent.
void LevelManager::Debug_LevelComplete() { Publish("FinishLevel", {true}); }

void LevelManager::Debug_LevelFailed() { Publish("FinishLevel", {false}); }

}  // namespace Vellmark::Managers

namespace Vellmark::Actors {

void LevelActor::FinishLevel(bool isSuccess, float uiDelay) { Push("FinishLevel", {isSuccess, uiDelay}); }

}  // namespace Vellmark::Actors
