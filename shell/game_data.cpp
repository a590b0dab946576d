#include "shell/game_data.h"

namespace Vellmark::Entities {

void GameData::UpdateLevel(int level) {
  Level = level;
  Save();
}

void GameData::UpdateLastLevelName(int maxCount, const std::string& name) {
  if (!LastLevels) LastLevels.emplace();
  LastLevels->push_back(name);
  // One removal per call, so with a cap of 0 or less the list stays empty.
  if (static_cast<int>(LastLevels->size()) > maxCount) LastLevels->erase(LastLevels->begin());
  Save();
}

}  // namespace Vellmark::Entities
