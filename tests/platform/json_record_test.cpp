/*
 * Checks how records that list their fields in a Describe template turn into JSON text or a JSON
 * tree and back. The structs here cover the field types; Filled sets them to awkward values, and
 * the tests send them through the writers and loaders and compare with the starting record. Other
 * tests pin the text of floats, hold the finite-only writer against the tree's own dump, and fix
 * the error text of refused input. A load that fails has to leave its target as it was, so every
 * bad case starts from a fresh Filled record.
 */
#include "platform/json_record.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

using ::testing::StartsWith;

// The 8-bit underlying type sets the range a loaded number must fit: 255 is the largest, so the
// bad cases use 256.
enum class Mode : std::uint8_t { Idle = 0, Run = 7 };

struct Nested {
  int Count = 0;
  std::string Name;
  // The visitor gets each name with a reference to its field, so one method serves both writing
  // and loading. The order of the calls is the order of the written keys.
  template <class V>
  void Describe(V& v) {
    v("Count", Count);
    v("Name", Name);
  }
  bool operator==(const Nested&) const = default;
};

struct Everything {
  bool Flag = false;
  int Int = 0;
  std::int64_t Big = 0;
  float Speed = 1.5f;
  double Precise = 0;
  std::string Text;
  Mode State = Mode::Idle;
  glm::vec2 V2{};
  glm::vec3 V3{};
  glm::vec4 V4{};
  // glm's constructor takes w first, so this is the identity rotation, although JSON writes the
  // members as x, y, z, w.
  glm::quat Rot{1, 0, 0, 0};
  std::vector<float> Floats;
  std::vector<Nested> Items;
  std::optional<std::vector<std::string>> Tags;
  std::vector<std::vector<int>> Grid;
  Nested Inner;
  template <class V>
  void Describe(V& v) {
    v("Flag", Flag);
    v("Int", Int);
    v("Big", Big);
    v("Speed", Speed);
    v("Precise", Precise);
    v("Text", Text);
    v("State", State);
    v("V2", V2);
    v("V3", V3);
    v("V4", V4);
    v("Rot", Rot);
    v("Floats", Floats);
    v("Items", Items);
    v("Tags", Tags);
    v("Grid", Grid);
    v("Inner", Inner);
  }
  bool operator==(const Everything&) const = default;
};

struct Small {
  int Level = 0;
  // An unset list and an empty one are both written as [], and [] loads as a set but empty list.
  std::optional<std::vector<std::string>> LastLevels;
  template <class V>
  void Describe(V& v) {
    v("Level", Level);
    v("LastLevels", LastLevels);
  }
};

struct OneFloat {
  float Value = 0;
  double Wide = 0;
  template <class V>
  void Describe(V& v) {
    v("Value", Value);
    v("Wide", Wide);
  }
};

// Picks values that a careless conversion would lose: integer limits, floats near the edges of
// their range, a negative zero, a non-ASCII letter, quotes and a newline. No field keeps its
// default, so one that is skipped on the way shows up in the comparison.
Everything Filled() {
  Everything e;
  e.Flag = true;
  e.Int = std::numeric_limits<std::int32_t>::min();
  e.Big = std::numeric_limits<std::int64_t>::max();
  e.Speed = 0.1f;
  e.Precise = 0.1;
  e.Text = "h\u00e9llo \"quoted\"\n";
  e.State = Mode::Run;
  e.V2 = {1e-7f, -2.5f};
  e.V3 = {3.4e38f, std::numeric_limits<float>::denorm_min(), -0.0f};
  e.V4 = {1, 2, 3, 4};
  e.Rot = glm::quat(0.5f, 0.1f, 0.2f, 0.3f);
  e.Floats = {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
              std::numeric_limits<float>::min(), 1.17e-39f};
  e.Items = {{1, "a"}, {2, "b"}};
  // Has to be set: an unset list would come back from [] as an empty one and no longer equal the
  // original.
  e.Tags = std::vector<std::string>{"x", "y"};
  e.Grid = {{1, 2}, {}, {3}};
  e.Inner = {42, "inner"};
  return e;
}

std::string Dump(const Everything& e) { return ToJsonText(e); }

TEST(JsonRecord, RoundTripsEveryTypeThroughTextAndTree) {
  const Everything original = Filled();

  Everything fromText;
  ASSERT_TRUE(FromJsonText(fromText, ToJsonText(original)));
  EXPECT_TRUE(fromText == original) << Dump(fromText);
  // Needs its own check because -0.0f == 0.0f, so the comparison above would pass even if the sign
  // were lost.
  EXPECT_TRUE(std::signbit(fromText.V3.z));

  Everything fromTree;
  ASSERT_TRUE(FromJson(fromTree, ToJson(original)));
  EXPECT_TRUE(fromTree == original) << Dump(fromTree);
}

TEST(JsonRecord, WritesCompactTextInDescribeOrder) {
  // Describe order, not alphabetical: "LastLevels" would sort before "Level".
  Small small;
  small.Level = 2;
  EXPECT_EQ(ToJsonText(small), R"({"Level":2,"LastLevels":[]})");
  small.LastLevels = std::vector<std::string>{"a"};
  EXPECT_EQ(ToJsonText(small), R"({"Level":2,"LastLevels":["a"]})");

  Small back;
  ASSERT_TRUE(FromJsonText(back, R"({"LastLevels":[]})"));
  ASSERT_TRUE(back.LastLevels.has_value());
  EXPECT_TRUE(back.LastLevels->empty());

  const nlohmann::ordered_json tree = ToJson(Everything{});
  std::vector<std::string> keys;
  for (const auto& [key, value] : tree.items()) keys.push_back(key);
  EXPECT_THAT(keys, ::testing::ElementsAre("Flag", "Int", "Big", "Speed", "Precise", "Text",
                                           "State", "V2", "V3", "V4", "Rot", "Floats", "Items",
                                           "Tags", "Grid", "Inner"));
  EXPECT_EQ(tree["Rot"].dump(), R"({"x":0.0,"y":0.0,"z":0.0,"w":1.0})");
}

struct FloatCase {
  float value;
  const char* text;
};

TEST(JsonFloat, WritesShortestTextAndReadsBackSameBits) {
  const FloatCase cases[] = {
      {0.1f, "0.1"},
      {1e-7f, "1e-07"},
      {3.4e38f, "3.4e+38"},
      {std::numeric_limits<float>::max(), "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {1.17e-39f, "1.17e-39"},
      {-0.0f, "-0.0"},
      {1.0f, "1.0"},
      {16777216.0f, "16777216.0"},
      // Shortest text "7.038531e-26" reads through double as the next float up.
      {std::bit_cast<float>(std::uint32_t{0x15ae43fd}), "7.038530691851209e-26"},
  };
  for (const FloatCase& c : cases) {
    OneFloat record;
    record.Value = c.value;
    const std::string text = ToJsonText(record);
    EXPECT_EQ(text, fmt::format(R"({{"Value":{},"Wide":0.0}})", c.text));
    OneFloat back;
    // Starts from a value that no case uses, so a load that leaves the field alone can't pass by
    // luck.
    back.Value = 99;
    ASSERT_TRUE(FromJsonText(back, text)) << text;
    // Compares bits rather than values, which tells -0.0 from 0.0 and catches a result that is off
    // by one float step.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back.Value), std::bit_cast<std::uint32_t>(c.value))
        << text;
  }
}

// The writer turns NaN and infinity into null, and the loader takes no null for a number, so such
// a record can be written but not loaded back. Loading stops at the first bad field, hence the
// error names Value and not Wide.
TEST(JsonFloat, NonFiniteIsWrittenAsNullAndRefusedOnRead) {
  OneFloat record;
  record.Value = std::numeric_limits<float>::quiet_NaN();
  record.Wide = -std::numeric_limits<double>::infinity();
  const std::string text = ToJsonText(record);
  EXPECT_EQ(text, R"({"Value":null,"Wide":null})");

  OneFloat back;
  const JsonStatus status = FromJsonText(back, text);
  EXPECT_FALSE(status);
  EXPECT_EQ(status.error, "Value: expected number, got null");
}

// Every stored type but text, which the direct writer leaves to the tree.
struct Plain {
  bool Flag = false;
  int Int = 0;
  std::int64_t Big = 0;
  std::uint64_t Huge = 0;
  float Speed = 0;
  double Precise = 0;
  Mode State = Mode::Idle;
  glm::vec2 V2{};
  glm::vec3 V3{};
  glm::vec4 V4{};
  glm::quat Rot{1, 0, 0, 0};
  // std::vector<bool> hands out proxy objects instead of bool references, so it exercises a
  // different element access from the other lists.
  std::vector<bool> Broken;
  std::vector<float> Floats;
  std::optional<std::vector<int>> Maybe;
  std::vector<std::vector<int>> Grid;
  OneFloat Inner;
  std::vector<OneFloat> Items;
  template <class V>
  void Describe(V& v) {
    v("Flag", Flag);
    v("Int", Int);
    v("Big", Big);
    v("Huge", Huge);
    v("Speed", Speed);
    v("Precise", Precise);
    v("State", State);
    v("V2", V2);
    v("V3", V3);
    v("V4", V4);
    v("Rot", Rot);
    v("Broken", Broken);
    v("Floats", Floats);
    v("Maybe", Maybe);
    v("Grid", Grid);
    v("Inner", Inner);
    v("Items", Items);
  }
};

std::string TreeText(const auto& record) {
  return ToJson(record).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

TEST(JsonRecord, FiniteTextIsWhatTheTreeWritesByteForByte) {
  Plain empty;
  // The defaults cover empty lists and the unset optional; below, Maybe is set but empty.
  EXPECT_EQ(ToFiniteJsonText(empty), TreeText(empty));

  Plain p;
  p.Flag = true;
  p.Int = std::numeric_limits<std::int32_t>::min();
  p.Big = std::numeric_limits<std::int64_t>::min();
  p.Huge = std::numeric_limits<std::uint64_t>::max();
  p.Speed = std::bit_cast<float>(std::uint32_t{0x15ae43fd});  // written exactly, not shortest
  p.Precise = 1e300;
  p.State = Mode::Run;
  p.V2 = {1e-7f, -2.5f};
  p.V3 = {3.4e38f, std::numeric_limits<float>::denorm_min(), -0.0f};
  p.V4 = {1, 2, 3, 4};
  p.Rot = glm::quat(0.5f, 0.1f, 0.2f, 0.3f);
  p.Broken = {true, false, true};
  p.Floats = {0.1f, 16777216.0f, std::numeric_limits<float>::lowest()};
  p.Maybe = std::vector<int>{};
  p.Grid = {{1, 2}, {}, {-3}};
  p.Inner = {2.5f, -0.125};
  p.Items = {{1, 2}, {3, 4}};
  EXPECT_EQ(ToFiniteJsonText(p), TreeText(p));

  // Text takes the tree's way and comes out the same.
  const Everything e = Filled();
  EXPECT_EQ(ToFiniteJsonText(e), TreeText(e));

  for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    // Each round changes one float in a fresh copy, deep inside a list element. That alone must
    // empty the whole result, where ToJsonText would write null for the field and keep the rest.
    Plain q = p;
    q.Items[1].Value = bad;
    EXPECT_EQ(ToFiniteJsonText(q), "");
  }
}

TEST(JsonRecord, LoadOverwritesOnlyPresentMembersAndIgnoresUnknown) {
  // Starting from Filled shows what a load leaves alone: Inner.Count stays 42 while Inner.Name
  // changes, the extra z of V2 is ignored, and 7.0 is accepted for an integer because it has no
  // fraction.
  Everything e = Filled();
  const JsonStatus status = FromJsonText(e, R"({
      "Speed": 2.5, "Unknown": {"deep": [1, 2]}, "Inner": {"Name": "renamed", "Extra": 1},
      "V2": {"x": 4, "y": 5, "z": 6}, "Items": [{"Name": "only"}], "Int": 7.0})");
  ASSERT_TRUE(status) << status.error;

  Everything expected = Filled();
  expected.Speed = 2.5f;
  expected.Inner.Name = "renamed";
  expected.V2 = {4, 5};
  // A list is replaced whole; its elements start from their defaults.
  expected.Items = {{0, "only"}};
  expected.Int = 7;
  EXPECT_TRUE(e == expected) << Dump(e);
}

struct BadCase {
  const char* text;
  const char* error;
};

TEST(JsonRecord, BadInputIsReportedWithFieldPathAndLeavesRecordUnchanged) {
  // The range cases sit just past a limit: 2147483648 is one more than the largest 32-bit int, and
  // 9223372036854775808 one more than the largest 64-bit one. 1e39 fits a double but not a float,
  // whose maximum is about 3.4e38, while 1e400 overflows even a double and so already fails in the
  // parser.
  const BadCase cases[] = {
      {"not json", "invalid JSON: "},
      {R"({"Int":)", "invalid JSON: "},
      {R"({"Precise":1e400})", "invalid JSON: "},
      {"[1,2]", "root: expected object, got array"},
      {R"({"Flag":1})", "Flag: expected boolean, got number"},
      {R"({"Int":"3"})", "Int: expected integer, got string"},
      {R"({"Int":3.5})", "Int: expected integer, got 3.5"},
      {R"({"Int":1e20})", "Int: 1e+20 is out of range"},
      {R"({"Int":2147483648})", "Int: 2147483648 is out of range"},
      {R"({"Big":9223372036854775808})", "Big: 9223372036854775808 is out of range"},
      {R"({"Big":9.3e18})", "Big: 9.3e+18 is out of range"},
      {R"({"State":256})", "State: 256 is out of range"},
      {R"({"Speed":"fast"})", "Speed: expected number, got string"},
      {R"({"Speed":1e39})", "Speed: 1e+39 is out of float range"},
      {R"({"Text":5})", "Text: expected string, got number"},
      {R"({"V3":{"x":1,"z":2}})", "V3.y: missing"},
      {R"({"V4":[1,2,3,4]})", "V4: expected object, got array"},
      {R"({"Rot":{"x":0,"y":0,"z":0}})", "Rot.w: missing"},
      {R"({"Floats":[1,"2"]})", "Floats[1]: expected number, got string"},
      {R"({"Items":[{"Count":1},{"Count":true}]})",
       "Items[1].Count: expected integer, got boolean"},
      {R"({"Tags":{}})", "Tags: expected array, got object"},
      {R"({"Grid":[[1],[2,"a"]]})", "Grid[1][1]: expected integer, got string"},
      {R"({"Inner":[]})", "Inner: expected object, got array"},
      // Fields before the bad one must not leak into the record either.
      {R"({"Int":5,"Text":"changed","Inner":{"Count":"x"}})",
       "Inner.Count: expected integer, got string"},
  };
  for (const BadCase& c : cases) {
    Everything e = Filled();
    JsonStatus status;
    EXPECT_NO_THROW(status = FromJsonText(e, c.text)) << c.text;
    EXPECT_FALSE(status) << c.text;
    // Only the start is compared, since the parser's own message follows "invalid JSON: ".
    EXPECT_THAT(status.error, StartsWith(c.error)) << c.text;
    EXPECT_TRUE(e == Filled()) << c.text << " left " << Dump(e);
  }
}

TEST(JsonRecord, InvalidUtf8InStringsIsReplacedNotThrown) {
  Nested n;
  // The byte 0xff can't occur in valid UTF-8. It must come out as U+FFFD, the three bytes ef bf bd
  // expected below.
  n.Name = "a\xff";
  std::string text;
  EXPECT_NO_THROW(text = ToJsonText(n));
  EXPECT_EQ(text, "{\"Count\":0,\"Name\":\"a\xef\xbf\xbd\"}");
}

}  // namespace
}  // namespace engine
