#pragma once
// Fixed cultures of the game's texts.

#include "platform/text/number_format.h"

namespace Game {

struct Codes {
  /// The culture of money written as currency ("en-US"): "+$1,234.50" for an earning.
  static inline const engine::NumberCulture MoneyCulture = engine::NumberCulture::EnUs();
};

}  // namespace Game
