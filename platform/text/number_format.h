#pragma once
// Number texts for the HUD: short numbers with thousand suffixes in the device's culture,
// and money written as currency in a fixed culture.
//
//   engine::CustomWithSuffix(1500)                      // "1.50 M" (decimal point culture)
//   "+" + engine::FormatCurrency(1234.5f, engine::NumberCulture::EnUs())   // "+$1,234.50"

#include <string>
#include <string_view>

namespace engine {

/// The separators and currency sign a number text is written with.
struct NumberCulture {
  char decimalSeparator = '.';
  /// Thousands separator of currency texts; 0 writes none.
  char groupSeparator = ',';
  std::string_view currencySymbol = "$";

  /// The fixed money culture: point decimals, comma thousands, a leading dollar sign.
  static NumberCulture EnUs() { return {}; }
  /// The device's culture: the decimal separator of the process locale (LC_NUMERIC), read on
  /// each call so a locale set at start-up is seen.
  static NumberCulture Current();
};

/// Takes the user's numeric locale (LC_ALL, LC_NUMERIC or LANG) as the process's, so that
/// `NumberCulture::Current()` answers it; false, leaving the locale as it was, when the
/// environment names none that is installed. Call it once at start-up, after parsing the
/// command line: C's number parsing follows the locale. Money keeps its fixed culture.
bool UseDeviceNumberCulture();

/// A count: below 1000 the integer as is ("999", "-20"); from 1000 on the value scaled to
/// K, M or B with two decimals and a space before the suffix ("1.00 K", "1000.00 K").
std::string WithSuffix(int value, const NumberCulture& culture = NumberCulture::Current());
/// A count in thousands: below 1000 the integer and "K" ("0K", "999K"); from
/// 1000 on scaled to M, B or T with two decimals and a space ("1.00 M", "1.23 B").
std::string CustomWithSuffix(int value, const NumberCulture& culture = NumberCulture::Current());
/// A counter's `WithSuffix` or `CustomWithSuffix` text, formatted again only when it would
/// read differently: it keeps the range of values around the last one that give the same text
/// (a block's "12.43 M" holds for some ten thousand points of damage).
class SuffixText {
 public:
  enum class Kind { Count, Thousands };  // WithSuffix, CustomWithSuffix
  explicit SuffixText(Kind kind) : _kind(kind) {}
  /// The text of `value`; false when it is the one `Text()` already holds.
  bool Set(int value, const NumberCulture& culture = NumberCulture::Current());
  const std::string& Text() const { return _text; }

 private:
  Kind _kind;
  bool _known = false;
  char _separator = 0;
  int _low = 0;  // every value in [_low, _high] reads as _text
  int _high = 0;
  std::string _text;
};

/// `value` as currency with thousands groups and two decimals ("$1,234.50", "-$3.00").
std::string FormatCurrency(double value, const NumberCulture& culture = NumberCulture::EnUs());

}  // namespace engine
