/*
 * Turns a font file into one glyph texture plus a lookup table, then answers how large a text
 * would be with it. Load reads the file, packs every range of kRanges into a square bitmap and
 * converts each packed record into a Glyph, stored in _latin or in the sorted _extra. Find serves
 * both tables, and FontTextMeasurer walks a string with NextCodePoint and sums the advances Find
 * gives. Glyph boxes and advances stay in baked pixels, so a user scales them by wanted size over
 * PixelSize().
 */
#include "platform/sdl/font_atlas.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "platform/ui/rich_text.h"

namespace engine {

namespace {

// A run of `count` consecutive code points from `first`: {0x20, 95} ends at 0x7E and {0xA0, 96} at
// 0xFF.
struct Range {
  char32_t first;
  int count;
};
// Latin-1 covers the game's texts; the extra symbols are the ones number and money texts use.
constexpr Range kRanges[] = {{0x20, 95}, {0xA0, 96}, {0x2013, 2}, {0x2022, 1}, {0x2026, 1}, {0x20AC, 1}, {0x2212, 1}};
constexpr int kAtlasSize = 1024;

}  // namespace

std::filesystem::path FontAtlas::DefaultFontPath() {
  const std::filesystem::path folder = "/usr/share/fonts/truetype/dejavu";
  std::error_code ec;
  // The error_code overload does not throw, so a folder that cannot be examined counts as lacking
  // the bold face. The fallback is returned unchecked; Load reports it if it is absent.
  if (std::filesystem::exists(folder / "DejaVuSans-Bold.ttf", ec)) return folder / "DejaVuSans-Bold.ttf";
  return folder / "DejaVuSans.ttf";
}

std::unique_ptr<FontAtlas> FontAtlas::Load(const std::filesystem::path& path, float pixelSize, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read font " + path.string();
    return nullptr;
  }
  // `info` and the packer read straight from these bytes, so they must live until packing ends;
  // the finished atlas no longer needs them.
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  // The empty test comes first because the calls after it read the font header from the buffer.
  if (file.empty() || !stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) {
    error = "font " + path.string() + " is not a TrueType font";
    return nullptr;
  }

  std::unique_ptr<FontAtlas> atlas(new FontAtlas());
  atlas->_pixelSize = pixelSize;
  atlas->_width = atlas->_height = kAtlasSize;
  atlas->_pixels.assign(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
  const float scale = stbtt_ScaleForPixelHeight(&info, pixelSize);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  atlas->_ascent = static_cast<float>(ascent) * scale;
  atlas->_descent = static_cast<float>(descent) * scale;
  atlas->_lineGap = static_cast<float>(lineGap) * scale;

  // Sized up front: each range below keeps a raw pointer into its inner vector, which stb fills
  // during packing.
  std::vector<std::vector<stbtt_packedchar>> packed(std::size(kRanges));
  std::vector<stbtt_pack_range> ranges;
  for (std::size_t i = 0; i < std::size(kRanges); ++i) {
    packed[i].resize(static_cast<std::size_t>(kRanges[i].count));
    stbtt_pack_range r{};
    r.font_size = pixelSize;
    r.first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
    r.num_chars = kRanges[i].count;
    r.chardata_for_range = packed[i].data();
    ranges.push_back(r);
  }
  stbtt_pack_context pack;
  // Wide padding keeps neighbours apart in the smaller mipmap levels.
  if (!stbtt_PackBegin(&pack, atlas->_pixels.data(), kAtlasSize, kAtlasSize, 0, 4, nullptr)) {
    error = "cannot pack font " + path.string();
    return nullptr;
  }
  const int ok = stbtt_PackFontRanges(&pack, file.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
  stbtt_PackEnd(&pack);
  if (!ok) {
    error = "font " + path.string() + " does not fit the glyph atlas";
    return nullptr;
  }

  // One slot per code point below 256, so Find can index directly; the control codes keep an empty
  // Glyph.
  atlas->_latin.resize(256);
  const float inv = 1.0f / static_cast<float>(kAtlasSize);
  for (std::size_t i = 0; i < std::size(kRanges); ++i) {
    for (int c = 0; c < kRanges[i].count; ++c) {
      const stbtt_packedchar& p = packed[i][static_cast<std::size_t>(c)];
      Glyph g;
      // V is swapped to match the upward box: uvMin takes y1, the glyph's lower edge in the
      // top-down bitmap. With yoff -20 and yoff2 5 the box runs from -5 to 20.
      g.uvMin = {p.x0 * inv, p.y1 * inv};
      g.uvMax = {p.x1 * inv, p.y0 * inv};
      // stb's offsets grow downwards from the baseline; ours grow upwards.
      g.boxMin = {p.xoff, -p.yoff2};
      g.boxMax = {p.xoff2, -p.yoff};
      g.advance = p.xadvance;
      const char32_t cp = kRanges[i].first + static_cast<char32_t>(c);
      if (cp < 256) atlas->_latin[cp] = g;
      else atlas->_extra.emplace_back(cp, g);
    }
  }
  // Find searches _extra by bisection, which needs this order.
  std::sort(atlas->_extra.begin(), atlas->_extra.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return atlas;
}

const Glyph* FontAtlas::Find(char32_t codePoint) const {
  // Slots that were never baked, such as 0x7F to 0x9F, are kept out here; they miss in _extra too
  // and end as '?'.
  if (codePoint >= 0x20 && codePoint < 256 && (codePoint < 0x7F || codePoint >= 0xA0)) return &_latin[codePoint];
  auto it = std::lower_bound(_extra.begin(), _extra.end(), codePoint,
                             [](const auto& entry, char32_t cp) { return entry.first < cp; });
  if (it != _extra.end() && it->first == codePoint) return &it->second;
  return &_latin['?'];
}

// `at` must lie inside the text. Each call moves it by at least one byte, so a loop over broken
// input still ends.
char32_t NextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + static_cast<std::size_t>(length) > text.size()) {
    ++at;
    return 0xFFFD;
  }
  // The mask strips the length bits of the lead byte. For E2 82 AC the length is 3 and the mask
  // 0x0F, giving 2, then 0x82, then 0x20AC.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++at;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  at += static_cast<std::size_t>(length);
  return cp;
}

glm::vec2 FontTextMeasurer::Measure(std::string_view richText, float fontSize) const {
  // Baked at 48 and asked for 24, the scale is 0.5 for both advances and line height.
  const float scale = fontSize / _atlas.PixelSize();
  const RichTextExtent extent = MeasureRichText(richText, fontSize, [this, scale](std::string_view text, std::size_t& at) {
    const Glyph* g = _atlas.Find(NextCodePoint(text, at));
    return g ? g->advance * scale : 0.0f;
  });
  return {extent.width, static_cast<float>(extent.lines) * _atlas.LineHeight() * scale};
}

}  // namespace engine
