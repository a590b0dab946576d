#pragma once
// The short-number formats of the HUD, the upgrade buttons and the mines, and the one money
// text every money figure on screen uses.

#include <limits>
#include <string>
#include <string_view>

#include "platform/text/assign_text.h"
#include "platform/text/number_format.h"

namespace Game {

/// Short numbers with thousand suffixes in the device's culture.
struct IntExtensions {
  /// "999", "1.50 K", "2.50 M": mine health.
  static std::string WithSuffix(int value) { return engine::WithSuffix(value); }
  /// "999K", "1.50 M", "1.23 B": money, shown a thousand times larger than counted.
  static std::string CustomWithSuffix(int value) { return engine::CustomWithSuffix(value); }
  /// Truncates toward zero; values past the int range saturate and a NaN reads as 0.
  static int Truncate(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483520.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
  }
  /// An amount of money as the counter shows it, so any two figures compare at a glance:
  /// "<sprite=2> 500K" (the coin sprite, then `CustomWithSuffix`).
  static std::string Money(float amount) { return std::string(kMoneyPrefix) + CustomWithSuffix(Truncate(amount)); }
  /// `Money` written into `out` in its own buffer (the counter changes on every hit), from the
  /// counter's kept `CustomWithSuffix` text; false when it read so already.
  static bool AssignMoney(std::string& out, const engine::SuffixText& thousands) {
    return engine::AssignFormatted(out, "{}{}", kMoneyPrefix, thousands.Text());
  }

 private:
  static constexpr std::string_view kMoneyPrefix = "<sprite=2> ";
};

}  // namespace Game
