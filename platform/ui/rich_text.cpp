/*
 * Splits tagged text into runs with one forward scan, deciding at each '<' whether it opens a
 * style tag, a line break, a sprite or plain text. The order of those tests matters only in that
 * whatever none of them accepts falls through to plain text. Runs hold views into the source, so
 * the source must outlive them; stripping copies the text runs into a string of its own.
 */
#include "platform/ui/rich_text.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace engine {
namespace {

// Keep the size equal to the number of names: a spare slot would hold an empty name, and "<>"
// would then vanish as a style tag.
constexpr std::array<std::string_view, 15> kStyleTags = {
    "b", "i", "u", "s", "color", "size", "alpha", "mark", "font", "align", "sup", "sub", "link", "nobr", "style"};

// Matching is case-sensitive and looks only at the name: "/color" and "color=red" both reduce to
// "color", while anything after a leading '#' is accepted.
bool IsStyleTag(std::string_view body) {
  if (body.starts_with('/')) body.remove_prefix(1);
  if (body.starts_with('#')) return true;
  const std::string_view name = body.substr(0, body.find_first_of("= "));
  return std::find(kStyleTags.begin(), kStyleTags.end(), name) != kStyleTags.end();
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The value of `key=` inside a tag body, up to the next blank; empty when absent.
std::string_view AttributeValue(std::string_view body, std::string_view key) {
  // Goes on past matches that are only part of a word or lack '=', so "filename=a name=b" gives
  // "b" for "name".
  for (std::size_t at = body.find(key); at != std::string_view::npos; at = body.find(key, at + 1)) {
    const bool startsWord = at == 0 || body[at - 1] == ' ';
    const std::size_t valueAt = at + key.size();
    if (!startsWord || valueAt >= body.size() || body[valueAt] != '=') continue;
    const std::string_view rest = body.substr(valueAt + 1);
    return Unquote(rest.substr(0, rest.find(' ')));
  }
  return {};
}

// The whole string must be a non-negative number: "2x", "-3", an empty string and an overflowing
// value all give -1.
int ParseIndex(std::string_view digits) {
  int value = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() && value >= 0 ? value : -1;
}

// A sprite tag body: "sprite=2", "sprite index=2", "sprite name=\"coin\"".
bool ReadSprite(std::string_view body, RichTextRun& run) {
  constexpr std::string_view kName = "sprite";
  if (!body.starts_with(kName)) return false;
  const std::string_view rest = body.substr(kName.size());
  if (!rest.empty() && rest.front() != '=' && rest.front() != ' ') return false;
  // Resets every field first, since callers reuse one run and an old name or index would otherwise
  // leak into this sprite.
  run = RichTextRun{RichTextRun::Kind::Sprite, {}, -1, {}};
  if (rest.starts_with('=')) {
    const std::string_view value = rest.substr(1);
    run.spriteIndex = ParseIndex(Unquote(value.substr(0, value.find(' '))));
  }
  // An explicit index wins over the short form: "sprite=2 index=5" gives 5.
  if (const std::string_view index = AttributeValue(rest, "index"); !index.empty()) run.spriteIndex = ParseIndex(index);
  run.spriteName = AttributeValue(rest, "name");
  return true;
}

}  // namespace

// Each pass moves forward by at least one character, so the scan ends even on stray brackets:
// "a<b" gives the text runs "a" and "<b". At the end `run` keeps its previous contents.
bool RichTextReader::Next(RichTextRun& run) {
  while (_at < _text.size()) {
    if (_text[_at] == '<') {
      const std::size_t close = _text.find('>', _at + 1);
      const std::size_t nextOpen = _text.find('<', _at + 1);
      // A tag ends before the next '<'; otherwise the '<' is a plain character.
      if (close != std::string_view::npos && close < nextOpen) {
        const std::string_view body = _text.substr(_at + 1, close - _at - 1);
        if (IsStyleTag(body)) {
          _at = close + 1;
          continue;
        }
        if (body == "br") {
          _at = close + 1;
          run = RichTextRun{RichTextRun::Kind::Text, "\n", -1, {}};
          return true;
        }
        if (ReadSprite(body, run)) {
          _at = close + 1;
          return true;
        }
      }
    }
    // Plain text up to the next possible tag; a '<' that opened no tag is part of it.
    const std::size_t end = std::min(_text.find('<', _at + 1), _text.size());
    run = RichTextRun{RichTextRun::Kind::Text, _text.substr(_at, end - _at), -1, {}};
    _at = end;
    return true;
  }
  return false;
}

std::string StripRichTextTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  RichTextReader reader(text);
  for (RichTextRun run; reader.Next(run);) {
    if (run.kind == RichTextRun::Kind::Text) out += run.text;
  }
  return out;
}

}  // namespace engine
