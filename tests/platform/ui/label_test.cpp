/*
 * Turns marked-up strings into visible text, sizes and sprite data, and compares each with a
 * table. The first test feeds its rows through one Label, reading VisibleText and then
 * PreferredSize from a measurer with fixed metrics, so the sizes are exact. The second drives
 * RichTextReader by hand and collects the sprite runs.
 */
#include "platform/ui/label.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/rich_text.h"
#include "platform/ui/text_measurer.h"
#include "platform/world.h"

namespace engine {
namespace {

struct TextCase {
  std::string text;
  std::string visible;
  glm::vec2 size;  // headless metrics at font size 20: 10 per character, 20 per sprite, 24 per line
};

TEST(LabelText, StripsTagsAndMeasuresSpritesAsOneGlyph) {
  // Size tags leave the measurement alone: "ok!" stays 3 x 10 wide and 24 high despite its
  // size=30. Width comes from the widest line, so the three-line row is 50 ("lines") by 3 x 24.
  const TextCase cases[] = {
      {"<sprite=2> 1500", " 1500", {20 + 5 * 10, 24}},
      {"<b>Hi</b> <color=#FF0000>there</color>", "Hi there", {80, 24}},
      {"<#00ff00>ok</color><size=30>!</size>", "ok!", {30, 24}},
      {"a < b > c", "a < b > c", {90, 24}},         // not a tag: no name before the '>'...
      {"<unknown>x", "<unknown>x", {100, 24}},      // ...and unknown tags are shown as written
      {"x <<sprite=0>", "x <", {50, 24}},
      {"two<br>lines\nhere", "two\nlines\nhere", {50, 72}},
      {"<sprite name=\"coin\"><sprite index=1>5", "5", {50, 24}},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", {30, 24}},  // three code points, five bytes
      {"", "", {0, 0}},
  };
  World world;
  auto& label = world.CreateObject("txt_Level").AddComponent<Label>();
  label.fontSize = 20;
  const HeadlessTextMeasurer measurer;
  for (const TextCase& c : cases) {
    label.text = c.text;
    EXPECT_EQ(label.VisibleText(), c.visible) << c.text;
    const glm::vec2 size = label.PreferredSize(measurer);
    EXPECT_FLOAT_EQ(size.x, c.size.x) << c.text;
    EXPECT_FLOAT_EQ(size.y, c.size.y) << c.text;
  }
}

TEST(LabelText, ReadsSpriteIndexAndName) {
  struct Sprite {
    int index;
    std::string name;
    bool operator==(const Sprite&) const = default;
  };
  std::vector<Sprite> sprites;
  RichTextReader reader("<sprite=2> <sprite index=7><sprite name=\"coin\"><sprite=\"icons\" index=3><sprite=x>");
  for (RichTextRun run; reader.Next(run);) {
    if (run.kind == RichTextRun::Kind::Sprite) sprites.push_back({run.spriteIndex, std::string(run.spriteName)});
  }
  // An index of -1 means that no number was read, as with the name-only tag and the non-numeric x.
  // A quoted value before index=3 does not end up in spriteName.
  EXPECT_EQ(sprites, (std::vector<Sprite>{{2, ""}, {7, ""}, {-1, "coin"}, {3, ""}, {-1, ""}}));
}

}  // namespace
}  // namespace engine
