#pragma once
// The kinds of mineral block.

#include <cstdint>

namespace Game {

/// A mine's kind; carried by its asset, read by no rule of play.
enum class MineTypes : std::int32_t {
  Gold = 0,
  Emerald = 1,
  Ruby = 2,
  Amethyst = 3,
  Sapphire = 4,
  Epic = 5,
  Obsidien = 6,
  Visible = 7,
};

}  // namespace Game
