#pragma once
// The user interface's sprites, painted in code into one RGBA sheet: button looks, panels,
// discs and rings for the joystick, and the inline sprites of rich text (the coin is index 2).

#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

/// One sprite's place in the sheet.
struct SpriteFrame {
  glm::vec2 uvMin{0.0f}, uvMax{0.0f};
  /// Size in sheet pixels.
  glm::vec2 size{0.0f};
  /// Corner size in sheet pixels kept unstretched when drawn larger (nine-slice); 0 stretches all.
  float border = 0.0f;
};

/// The generated sheet. Names: "button", "button_affordable", "button_dear", "panel",
/// "circle", "ring", "gear"; inline sprites 0 "gem", 1 "star", 2 "coin", 3 "bolt".
class SpriteSheet {
 public:
  static SpriteSheet Generate();

  /// The sprite called `name`, or null.
  const SpriteFrame* Named(std::string_view name) const;
  /// Inline sprite `index` of "<sprite=N>", or null out of range.
  const SpriteFrame* Inline(int index) const;
  /// Inline sprite by name ("<sprite name=\"coin\">"), or null.
  const SpriteFrame* InlineNamed(std::string_view name) const;
  int Width() const { return _width; }
  int Height() const { return _height; }
  /// RGBA8, rows from the top, straight alpha.
  const std::vector<unsigned char>& Pixels() const { return _pixels; }
  /// Hands the pixels over once they are uploaded; the frames stay.
  std::vector<unsigned char> TakePixels() { return std::move(_pixels); }

 private:
  struct Entry {
    std::string_view name;
    SpriteFrame frame;
  };
  int _width = 0, _height = 0;
  std::vector<unsigned char> _pixels;
  std::vector<Entry> _named;
  std::vector<Entry> _inline;
};

}  // namespace engine
