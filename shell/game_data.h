#pragma once
// The player's progress: the level counter and the names of recently completed levels.

#include <optional>
#include <string>
#include <vector>

#include "framework/entity.h"

namespace Vellmark::Entities {

class GameData : public ManagerFramework::Entity<GameData> {
 public:
  /// Above any level a player reaches; a stored level past it is not trusted.
  static constexpr int kMaxLevel = 1000000;

  /// Levels completed so far: the level to play next, counted from 0.
  int Level = 0;
  /// Most recently completed level names, oldest first; absent until the first.
  std::optional<std::vector<std::string>> LastLevels;

  bool Init() override { return true; }

  /// Resets a stored level outside 0..kMaxLevel to 0; names the problem, or empty.
  std::string Repair();
  /// Drops the recent names that name no level in `known`; names the problem, or empty.
  std::string DropUnknownLevelNames(const std::vector<std::string>& known);

  /// Sets the level (held within 0..kMaxLevel) and stores the record.
  void UpdateLevel(int level);
  /// Appends `name`, drops the oldest once if there are now more than `maxCount`, stores.
  void UpdateLastLevelName(int maxCount, const std::string& name);

  template <class V>
  void Describe(V& v) {
    v("Level", Level);
    v("LastLevels", LastLevels);
  }
};

}  // namespace Vellmark::Entities
