/*
 * Keeps the progress record within its bounds and stores changes made in play. The two checks only
 * change the record in memory and return a description of what they found, leaving storage to the
 * caller. The two updates save at once.
 */
#include "shell/game_data.h"

#include <algorithm>

#include <fmt/format.h>

namespace Vellmark::Entities {

std::string GameData::Repair() {
  if (Level >= 0 && Level <= kMaxLevel) return {};
  std::string problem = fmt::format("has Level {}, outside 0 to {}; using level 0", Level, kMaxLevel);
  Level = 0;
  return problem;
}

std::string GameData::DropUnknownLevelNames(const std::vector<std::string>& known) {
  if (!LastLevels) return {};
  auto unknown = [&known](const std::string& name) {
    return std::find(known.begin(), known.end(), name) == known.end();
  };
  std::size_t dropped = static_cast<std::size_t>(std::erase_if(*LastLevels, unknown));
  if (dropped == 0) return {};
  return fmt::format("has {} LastLevels entr{} naming no level; dropped", dropped, dropped == 1 ? "y" : "ies");
}

void GameData::UpdateLevel(int level) {
  // Unlike Repair, which falls back to 0, this holds the nearest bound: 1000001 becomes 1000000.
  Level = std::clamp(level, 0, kMaxLevel);
  Save();
}

void GameData::UpdateLastLevelName(int maxCount, const std::string& name) {
  if (!LastLevels) LastLevels.emplace();
  // With a cap of 3, A, B, C plus D becomes B, C, D; a list already longer than the cap keeps its
  // length.
  LastLevels->push_back(name);
  // One removal per call, so with a cap of 0 or less the list stays empty.
  if (static_cast<int>(LastLevels->size()) > maxCount) LastLevels->erase(LastLevels->begin());
  Save();
}

}  // namespace Vellmark::Entities
