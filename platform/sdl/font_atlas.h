#pragma once
// A TrueType font baked once into a single-channel glyph atlas, and text measured with it.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/text_measurer.h"

namespace engine {

/// Where one baked glyph lies in the atlas and how it sits on the baseline.
struct Glyph {
  glm::vec2 uvMin{0.0f}, uvMax{0.0f};
  /// The glyph's box from the pen position on the baseline, y up, in baked pixels.
  glm::vec2 boxMin{0.0f}, boxMax{0.0f};
  float advance = 0.0f;
};

/// The glyphs of one font at one baked size: printable ASCII, Latin-1 and a few symbols.
class FontAtlas {
 public:
  /// The font the window draws with: DejaVu Sans Bold where installed, else DejaVu Sans.
  static std::filesystem::path DefaultFontPath();
  /// Bakes `path` at `pixelSize`; null with `error` naming the file when it cannot be read.
  static std::unique_ptr<FontAtlas> Load(const std::filesystem::path& path, float pixelSize, std::string& error);

  /// The glyph of `codePoint`, else the one of '?', else null.
  const Glyph* Find(char32_t codePoint) const;
  float PixelSize() const { return _pixelSize; }
  /// Baseline to the top of the tallest glyph and to the bottom of the lowest (negative).
  float Ascent() const { return _ascent; }
  float Descent() const { return _descent; }
  float LineHeight() const { return _ascent - _descent + _lineGap; }
  int Width() const { return _width; }
  int Height() const { return _height; }
  const std::vector<unsigned char>& Pixels() const { return _pixels; }
  /// Hands the pixels over (once they are a texture the copy is a megabyte for nothing);
  /// the glyphs stay.
  std::vector<unsigned char> TakePixels() { return std::move(_pixels); }

 private:
  FontAtlas() = default;
  float _pixelSize = 0.0f;
  float _ascent = 0.0f, _descent = 0.0f, _lineGap = 0.0f;
  int _width = 0, _height = 0;
  std::vector<unsigned char> _pixels;
  std::vector<Glyph> _latin;                            // code points 0..255
  std::vector<std::pair<char32_t, Glyph>> _extra;       // sorted by code point
};

/// Decodes the next UTF-8 code point of `text` at `at` and moves past it; a broken sequence
/// yields U+FFFD and one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& at);

/// Real font metrics for layout: rich text measured with the atlas's advances; an inline
/// sprite advances one font size, as it is drawn.
class FontTextMeasurer final : public TextMeasurer {
 public:
  explicit FontTextMeasurer(const FontAtlas& atlas) : _atlas(atlas) {}
  glm::vec2 Measure(std::string_view richText, float fontSize) const override;

 private:
  const FontAtlas& _atlas;
};

}  // namespace engine
