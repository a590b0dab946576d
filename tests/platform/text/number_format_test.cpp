#include "platform/text/number_format.h"

#include <clocale>
#include <string>
#include <vector>

#include <fmt/format.h>

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Case {
  int value;
  const char* text;
};

// Each tier from both sides of its start, and a value deep inside it.
TEST(NumberFormat, WithSuffixTiers) {
  const NumberCulture point = NumberCulture::EnUs();
  const Case cases[] = {
      {-5000, "-5000"},        {-20, "-20"},           {0, "0"},
      {999, "999"},            {1000, "1.00 K"},       {1500, "1.50 K"},
      {999999, "1000.00 K"},   {1000000, "1.00 M"},    {2500000, "2.50 M"},
      {100000000, "100.00 M"}, {123456789, "123.46 M"}, {999999999, "1000.00 M"},
      {1000000000, "1.00 B"},  {2147483647, "2.15 B"},
  };
  for (const Case& c : cases) EXPECT_EQ(WithSuffix(c.value, point), c.text) << c.value;
}

TEST(NumberFormat, CustomWithSuffixTiers) {
  const NumberCulture point = NumberCulture::EnUs();
  const Case cases[] = {
      {-5000, "-5000K"},       {-20, "-20K"},          {0, "0K"},
      {999, "999K"},           {1000, "1.00 M"},       {1500, "1.50 M"},
      {999999, "1000.00 M"},   {1000000, "1.00 B"},    {1234567, "1.23 B"},
      {100000000, "100.00 B"}, {123456789, "123.46 B"}, {999999999, "1000.00 B"},
      {1000000000, "1.00 T"},  {2147483647, "2.15 T"},
  };
  for (const Case& c : cases) EXPECT_EQ(CustomWithSuffix(c.value, point), c.text) << c.value;
}

TEST(NumberFormat, DecimalCommaCultureChangesOnlyTheScaledTiers) {
  NumberCulture comma;
  comma.decimalSeparator = ',';
  comma.groupSeparator = '.';
  EXPECT_EQ(CustomWithSuffix(1500, comma), "1,50 M");
  EXPECT_EQ(WithSuffix(1000000, comma), "1,00 M");
  EXPECT_EQ(CustomWithSuffix(999, comma), "999K");
  // Currency keeps its own fixed culture whatever the device uses.
  EXPECT_EQ(FormatCurrency(1234.5), "$1,234.50");
}

TEST(NumberFormat, CurrentCultureFollowsTheProcessLocale) {
  // The C locale is the only one every machine has; it writes decimal points.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(NumberCulture::Current().decimalSeparator, '.');
  EXPECT_EQ(CustomWithSuffix(1500), "1.50 M");
}

// The scaled tiers write what "{:.2f}" of the float quotient writes: through every value of
// the first tier, across the others' starts, and at the exact ties between two hundredths.
TEST(NumberFormat, ScaledTiersWriteTheFormattersRounding) {
  const NumberCulture point = NumberCulture::EnUs();
  auto reference = [](int v, float divisor, const char* suffix) {
    return fmt::format("{:.2f} {}", static_cast<float>(v) / divisor, suffix);
  };
  std::vector<int> values;
  for (int v = 1000; v < 1000000; ++v) values.push_back(v);
  for (long long v = 1000000; v < 2147483000; v += 9973) values.push_back(static_cast<int>(v));
  for (int start : {1000000, 1000000000}) {
    for (int v = start - 2000; v <= start + 2000; ++v) values.push_back(v);
  }
  for (int v = 2147483000; v < 2147483647; ++v) values.push_back(v);
  values.push_back(2147483647);
  for (int v : values) {
    const bool millions = v >= 1000000, billions = v >= 1000000000;
    const float divisor = billions ? 1e9f : millions ? 1000000.0f : 1000.0f;
    ASSERT_EQ(WithSuffix(v, point), reference(v, divisor, billions ? "B" : millions ? "M" : "K")) << v;
    ASSERT_EQ(CustomWithSuffix(v, point), reference(v, divisor, billions ? "T" : millions ? "B" : "M")) << v;
  }
}

// The kept text must be what a fresh format gives for every value a counter passes through:
// small steps across rounding and tier boundaries, jumps both ways, and a culture change.
TEST(NumberFormat, SuffixTextAlwaysReadsAsAFreshFormat) {
  NumberCulture comma;
  comma.decimalSeparator = ',';
  for (SuffixText::Kind kind : {SuffixText::Kind::Count, SuffixText::Kind::Thousands}) {
    auto fresh = [kind](int v, const NumberCulture& c) {
      return kind == SuffixText::Kind::Count ? WithSuffix(v, c) : CustomWithSuffix(v, c);
    };
    SuffixText text(kind);
    std::string last;
    auto check = [&](int v, const NumberCulture& culture) {
      const bool changed = text.Set(v, culture);
      const std::string want = fresh(v, culture);
      ASSERT_EQ(text.Text(), want) << v;
      ASSERT_EQ(changed, want != last) << v;
      last = want;
    };
    const NumberCulture point = NumberCulture::EnUs();
    for (int v = -30; v <= 20000; ++v) check(v, point);
    // Around each tier's start, and around the rounding edges high in each tier, where the
    // float quotient is least precise; downwards too, as a block's health goes.
    for (int start : {1000000, 1000000000}) {
      for (int v = start - 3000; v <= start + 3000; ++v) check(v, point);
    }
    for (int centre : {12435000, 999995000, 2147483000}) {
      for (int v = centre + 600; v >= centre - 600; --v) check(v, point);
    }
    // Jumps, then the same value in another culture.
    for (int v : {5, 123456789, 1500, 2147483647, 999999, 1000}) check(v, point);
    check(1000, comma);
    check(1004, comma);
    check(1004, point);
  }
}

TEST(NumberFormat, CurrencyGroupsThousandsWithTwoDecimals) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1234.5, "$1,234.50"}, {12.5, "$12.50"}, {0.0, "$0.00"}, {999.999, "$1,000.00"},
      {1234567.891, "$1,234,567.89"}, {-3.0, "-$3.00"}, {-0.001, "$0.00"}, {100.0, "$100.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatCurrency(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace engine
