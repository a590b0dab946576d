#pragma once
// The short-number formats of the HUD, the upgrade buttons and the mines.

#include <string>

#include "platform/text/number_format.h"

namespace Game {

/// Short numbers with thousand suffixes in the device's culture.
struct IntExtensions {
  /// "999", "1.50 K", "2.50 M": mine health.
  static std::string WithSuffix(int value) { return engine::WithSuffix(value); }
  /// "999K", "1.50 M", "1.23 B": money, shown a thousand times larger than counted.
  static std::string CustomWithSuffix(int value) { return engine::CustomWithSuffix(value); }
};

}  // namespace Game
