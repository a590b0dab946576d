#include "platform/text/number_format.h"

#include <clocale>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

namespace engine {
namespace {

// Two decimals of a value already scaled in single precision, in `culture`'s separator.
std::string Scaled(float scaled, std::string_view suffix, const NumberCulture& culture) {
  std::string out = fmt::format("{:.2f}", scaled);
  if (auto dot = out.find('.'); dot != std::string::npos) out[dot] = culture.decimalSeparator;
  out += ' ';
  out += suffix;
  return out;
}

struct Tier {
  int from;
  float divisor;
  std::string_view suffix;
};

// The highest tier whose start `value` reaches; values below the first tier are not scaled.
std::string WithTiers(int value, std::string_view unscaledSuffix, const Tier (&tiers)[3],
                      const NumberCulture& culture) {
  for (int i = 2; i >= 0; --i) {
    if (value >= tiers[i].from) {
      return Scaled(static_cast<float>(value) / tiers[i].divisor, tiers[i].suffix, culture);
    }
  }
  return fmt::format("{}{}", value, unscaledSuffix);
}

}  // namespace

bool UseDeviceNumberCulture() { return std::setlocale(LC_NUMERIC, "") != nullptr; }

NumberCulture NumberCulture::Current() {
  NumberCulture culture;
  const std::lconv* conv = std::localeconv();
  if (conv != nullptr && conv->decimal_point != nullptr && conv->decimal_point[0] != '\0' &&
      conv->decimal_point[1] == '\0') {
    culture.decimalSeparator = conv->decimal_point[0];
  }
  // A culture with decimal commas groups with points; the group sign is only used for currency.
  culture.groupSeparator = culture.decimalSeparator == ',' ? '.' : ',';
  return culture;
}

std::string WithSuffix(int value, const NumberCulture& culture) {
  static constexpr Tier kTiers[3] = {{1000, 1000.0f, "K"}, {1000000, 1000000.0f, "M"}, {1000000000, 1e9f, "B"}};
  return WithTiers(value, "", kTiers, culture);
}

std::string CustomWithSuffix(int value, const NumberCulture& culture) {
  static constexpr Tier kTiers[3] = {{1000, 1000.0f, "M"}, {1000000, 1000000.0f, "B"}, {1000000000, 1e9f, "T"}};
  return WithTiers(value, "K", kTiers, culture);
}

std::string FormatCurrency(double value, const NumberCulture& culture) {
  if (!std::isfinite(value)) value = 0.0;
  std::string digits = fmt::format("{:.2f}", std::fabs(value));
  const bool negative = value < 0.0 && digits != "0.00";
  const std::size_t dot = digits.find('.');
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + culture.currencySymbol.size() + 2);
  if (negative) out += '-';
  out += culture.currencySymbol;
  for (std::size_t i = 0; i < dot; ++i) {
    if (i > 0 && (dot - i) % 3 == 0 && culture.groupSeparator != 0) out += culture.groupSeparator;
    out += digits[i];
  }
  out += culture.decimalSeparator;
  out.append(digits, dot + 1, std::string::npos);
  return out;
}

}  // namespace engine
