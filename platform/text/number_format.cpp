#include "platform/text/number_format.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include <fmt/format.h>

namespace engine {
namespace {

// Two decimals of a value already scaled in single precision, in `culture`'s separator: what
// "{:.2f}" writes (the float's exact value correctly rounded), done by hand for the HUD's
// counters, which change on every hit. A value within a hair of a tie between two hundredths,
// where the rounding of the multiplication could tip it, goes to the formatter.
std::string Scaled(float scaled, std::string_view suffix, const NumberCulture& culture) {
  std::string out;
  const double exact = scaled;
  bool written = false;
  if (exact >= 0.0 && !std::signbit(exact) && exact < 1e6) {
    const double hundredths = exact * 100.0;  // off the exact product by far less than 1e-6
    const double whole = std::floor(hundredths);
    const double fraction = hundredths - whole;
    if (std::fabs(fraction - 0.5) > 1e-6) {
      const auto rounded = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1u : 0u);
      char digits[24];
      const auto result = std::to_chars(digits, digits + sizeof digits, rounded / 100);
      out.append(digits, result.ptr);
      out += culture.decimalSeparator;
      out += static_cast<char>('0' + rounded % 100 / 10);
      out += static_cast<char>('0' + rounded % 10);
      written = true;
    }
  }
  if (!written) {
    out = fmt::format("{:.2f}", scaled);
    if (auto dot = out.find('.'); dot != std::string::npos) out[dot] = culture.decimalSeparator;
  }
  out += ' ';
  out += suffix;
  return out;
}

struct Tier {
  int from;
  float divisor;
  std::string_view suffix;
};

constexpr Tier kCountTiers[3] = {{1000, 1000.0f, "K"}, {1000000, 1000000.0f, "M"}, {1000000000, 1e9f, "B"}};
constexpr Tier kThousandsTiers[3] = {{1000, 1000.0f, "M"}, {1000000, 1000000.0f, "B"}, {1000000000, 1e9f, "T"}};

// The highest tier `value` reaches, or -1 below the first.
int TierOf(int value, const Tier (&tiers)[3]) {
  for (int i = 2; i >= 0; --i) {
    if (value >= tiers[i].from) return i;
  }
  return -1;
}

// Values below the first tier are not scaled.
std::string WithTiers(int value, std::string_view unscaledSuffix, const Tier (&tiers)[3],
                      const NumberCulture& culture) {
  const int tier = TierOf(value, tiers);
  if (tier < 0) return fmt::format("{}{}", value, unscaledSuffix);
  return Scaled(static_cast<float>(value) / tiers[tier].divisor, tiers[tier].suffix, culture);
}

// The hundredths a scaled text shows ("12.43 M" -> 1243), read back from the text itself so
// that they are the ones the formatter rounded to.
long long ShownHundredths(const std::string& text) {
  long long hundredths = 0;
  for (char ch : text) {
    if (ch == ' ') break;
    if (ch >= '0' && ch <= '9') hundredths = hundredths * 10 + (ch - '0');
  }
  return hundredths;
}

}  // namespace

bool SuffixText::Set(int value, const NumberCulture& culture) {
  if (_known && culture.decimalSeparator == _separator && value >= _low && value <= _high) return false;
  const Tier(&tiers)[3] = _kind == Kind::Count ? kCountTiers : kThousandsTiers;
  std::string text = WithTiers(value, _kind == Kind::Count ? "" : "K", tiers, culture);
  _known = true;
  _separator = culture.decimalSeparator;
  _low = _high = value;
  const int tier = TierOf(value, tiers);
  if (tier >= 0) {
    // The values whose exact quotient lies inside the shown hundredth's rounding interval,
    // less a margin far wider than the float division's error (a few parts in 10^7), so
    // every one of them rounds to the same text; the tier's own range bounds it too.
    const double unit = static_cast<double>(tiers[tier].divisor) / 100.0;
    const auto shown = static_cast<double>(ShownHundredths(text));
    const double margin = 2.0 + std::fabs(static_cast<double>(value)) * 1e-6;
    const double low = std::ceil((shown - 0.5) * unit + margin);
    const double high = std::floor((shown + 0.5) * unit - margin);
    const double tierLow = tiers[tier].from;
    const double tierHigh = tier < 2 ? tiers[tier + 1].from - 1.0 : static_cast<double>(std::numeric_limits<int>::max());
    const double from = std::max(low, tierLow);
    const double to = std::min(high, tierHigh);
    if (from <= value && value <= to) {
      _low = static_cast<int>(from);
      _high = static_cast<int>(to);
    }
  }
  const bool changed = text != _text;
  _text = std::move(text);
  return changed;
}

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

std::string WithSuffix(int value, const NumberCulture& culture) { return WithTiers(value, "", kCountTiers, culture); }

std::string CustomWithSuffix(int value, const NumberCulture& culture) {
  return WithTiers(value, "K", kThousandsTiers, culture);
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
