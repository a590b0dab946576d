/*
 * Paints a square RGBA sheet in code instead of loading images. Each shape is a function from a
 * point to colour and coverage; Painter samples it over a cell and returns the frame that locates
 * the cell, and Generate stores that frame under a name. Large cells go to _named and small ones
 * to _inline, where the order of adding is also the index. Lookups return pointers into those
 * lists, or null.
 */
#include "platform/sdl/sprite_sheet.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

namespace {

constexpr int kSheet = 512;
constexpr int kSamples = 3;  // per axis, for anti-aliased edges

// Colour and coverage of a shape at a point of its cell (pixels, y down, origin top-left).
using Shader = std::function<glm::vec4(glm::vec2)>;

// Signed distance to the outline: negative inside, zero on the edge, positive outside. The box is
// shrunk by the radius, the distance to that core is taken, and the radius is subtracted again.
// For the box 2 to 126 with radius 30, the point (64, 2) has q = (-32, 30), so the result is 30 -
// 30 = 0. The radius must not exceed half the shorter side.
float RoundedBox(glm::vec2 p, glm::vec2 min, glm::vec2 max, float radius) {
  const glm::vec2 centre = (min + max) * 0.5f;
  const glm::vec2 half = (max - min) * 0.5f - glm::vec2(radius);
  const glm::vec2 q = glm::abs(p - centre) - half;
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

// Even-odd test: a ray to the right of p flips the answer at each edge it crosses. j trails i and
// starts at the last point, which closes the outline.
bool InsidePolygon(glm::vec2 p, const std::vector<glm::vec2>& points) {
  bool inside = false;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const glm::vec2 a = points[i], b = points[j];
    // The first condition also rules out horizontal edges, so b.y - a.y is never zero in the
    // division.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

glm::vec4 Mix(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Writes into a buffer it does not own, which must outlive it and hold kSheet × kSheet × 4 bytes.
// Cells are not checked against the sheet's bounds or each other.
class Painter {
 public:
  explicit Painter(std::vector<unsigned char>& pixels) : _pixels(pixels) {}

  // Fills the cell at `origin` of `size` pixels; each pixel averages kSamples² shader samples.
  SpriteFrame Paint(glm::ivec2 origin, glm::ivec2 size, float border, const Shader& shade) {
    for (int y = 0; y < size.y; ++y) {
      for (int x = 0; x < size.x; ++x) {
        glm::vec4 sum{0.0f};
        for (int sy = 0; sy < kSamples; ++sy) {
          for (int sx = 0; sx < kSamples; ++sx) {
            // With three samples per axis they sit at 1/6, 1/2 and 5/6 of the pixel.
            const glm::vec2 p{static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                              static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples};
            const glm::vec4 c = shade(p);
            sum += glm::vec4(glm::vec3(c) * c.a, c.a);  // premultiplied while averaging
          }
        }
        sum /= static_cast<float>(kSamples * kSamples);
        // Alpha is divided back out, so the sheet stores straight colour: a pixel with 3 of 9
        // samples in opaque red keeps full red with alpha 85. Uncovered pixels become white rather
        // than black, so filtering does not darken the edges.
        const glm::vec3 rgb = sum.a > 0.0f ? glm::vec3(sum) / sum.a : glm::vec3(1.0f);
        unsigned char* out = &_pixels[(static_cast<std::size_t>(origin.y + y) * kSheet + static_cast<std::size_t>(origin.x + x)) * 4];
        out[0] = static_cast<unsigned char>(std::lround(std::clamp(rgb.r, 0.0f, 1.0f) * 255.0f));
        out[1] = static_cast<unsigned char>(std::lround(std::clamp(rgb.g, 0.0f, 1.0f) * 255.0f));
        out[2] = static_cast<unsigned char>(std::lround(std::clamp(rgb.b, 0.0f, 1.0f) * 255.0f));
        out[3] = static_cast<unsigned char>(std::lround(std::clamp(sum.a, 0.0f, 1.0f) * 255.0f));
      }
    }
    // Half a pixel in, so linear filtering never reads the neighbouring cell.
    const float inv = 1.0f / kSheet;
    SpriteFrame frame;
    // A 128-pixel cell at x 128 gets u from 128.5 / 512 to 255.5 / 512.
    frame.uvMin = {(static_cast<float>(origin.x) + 0.5f) * inv, (static_cast<float>(origin.y) + 0.5f) * inv};
    frame.uvMax = {(static_cast<float>(origin.x + size.x) - 0.5f) * inv, (static_cast<float>(origin.y + size.y) - 0.5f) * inv};
    frame.size = glm::vec2(size);
    frame.border = border;
    return frame;
  }

 private:
  std::vector<unsigned char>& _pixels;
};

// A raised button: a darker lip below a face that brightens towards the top.
Shader ButtonLook(glm::vec3 face, glm::vec3 lip) {
  return [face, lip](glm::vec2 p) {
    // The numbers assume a 128×128 cell. The face ends at y 114 and the outer box at 126, which
    // leaves 12 pixels of lip below but only 2 above.
    const float outer = RoundedBox(p, {2, 2}, {126, 126}, 30);
    const float inner = RoundedBox(p, {5, 4}, {123, 114}, 27);
    if (outer > 0) return glm::vec4(0.0f);
    if (inner > 0) return glm::vec4(lip, 1.0f);
    // t runs from 0 at the top of the face to 1 at its bottom, so brightness falls from 1.08 to
    // 0.92. A face of 0.93 slightly exceeds 1 at the top, and Paint clamps it.
    const float t = (p.y - 4.0f) / 110.0f;
    return glm::vec4(face * (1.08f - 0.16f * t), 1.0f);
  };
}

// Ten points 36 degrees apart, alternating between the two radii. With y down, the starting angle
// of minus a quarter turn puts the first tip straight up.
std::vector<glm::vec2> StarOutline(glm::vec2 centre, float outerRadius, float innerRadius) {
  std::vector<glm::vec2> points;
  for (int i = 0; i < 10; ++i) {
    const float angle = -1.5707963f + static_cast<float>(i) * 0.62831853f;
    const float r = i % 2 == 0 ? outerRadius : innerRadius;
    points.push_back(centre + r * glm::vec2(std::cos(angle), std::sin(angle)));
  }
  return points;
}

}  // namespace

SpriteSheet SpriteSheet::Generate() {
  SpriteSheet sheet;
  sheet._width = sheet._height = kSheet;
  // The buffer gets its full size before any painting; zeros leave the areas outside the cells
  // transparent.
  sheet._pixels.assign(static_cast<std::size_t>(kSheet) * kSheet * 4, 0);
  Painter painter(sheet._pixels);
  const glm::ivec2 big{128, 128};

  // The border of 34 covers the 2-pixel inset plus the corner radius of 30, so nine-slicing
  // stretches only straight edges. The panel does the same with 1 + 24 inside 26.
  sheet._named.push_back({"button", painter.Paint({0, 0}, big, 34, ButtonLook({0.93f, 0.93f, 0.93f}, {0.62f, 0.62f, 0.66f}))});
  sheet._named.push_back({"button_affordable", painter.Paint({128, 0}, big, 34, ButtonLook({0.36f, 0.82f, 0.36f}, {0.16f, 0.52f, 0.20f}))});
  sheet._named.push_back({"button_dear", painter.Paint({256, 0}, big, 34, ButtonLook({0.62f, 0.62f, 0.64f}, {0.38f, 0.38f, 0.42f}))});
  sheet._named.push_back({"panel", painter.Paint({384, 0}, big, 26, [](glm::vec2 p) {
    const float d = RoundedBox(p, {1, 1}, {127, 127}, 24);
    if (d > 0) return glm::vec4(0.0f);
    // Distances inside are negative, so the outermost 4 pixels form the grey rim.
    return d > -4 ? glm::vec4(0.80f, 0.80f, 0.84f, 1.0f) : glm::vec4(1.0f);
  })});
  sheet._named.push_back({"circle", painter.Paint({0, 128}, big, 0, [](glm::vec2 p) {
    return glm::length(p - glm::vec2(64)) < 62 ? glm::vec4(1.0f) : glm::vec4(0.0f);
  })});
  sheet._named.push_back({"ring", painter.Paint({128, 128}, big, 0, [](glm::vec2 p) {
    const float r = glm::length(p - glm::vec2(64));
    return r < 62 && r > 52 ? glm::vec4(1.0f) : glm::vec4(0.0f);
  })});
  sheet._named.push_back({"gear", painter.Paint({256, 128}, big, 0, [](glm::vec2 p) {
    const glm::vec2 d = p - glm::vec2(64);
    const float r = glm::length(d);
    // The cosine peaks eight times per turn. A threshold above 0 makes the teeth a little narrower
    // than the gaps.
    const float outer = std::cos(8.0f * std::atan2(d.y, d.x)) > 0.1f ? 60.0f : 47.0f;  // eight teeth
    return r < outer && r > 19 ? glm::vec4(1.0f) : glm::vec4(0.0f);
  })});

  const glm::ivec2 small{64, 64};
  const int row = 384;
  const std::vector<glm::vec2> gem{{32, 6}, {56, 26}, {32, 58}, {8, 26}};
  // The outline is captured by reference, which works because Paint has finished with the shader
  // when it returns.
  sheet._inline.push_back({"gem", painter.Paint({0, row}, small, 0, [&gem](glm::vec2 p) {
    if (!InsidePolygon(p, gem)) return glm::vec4(0.0f);
    if (p.y < 26) return glm::vec4(0.55f, 0.92f, 1.0f, 1.0f);
    return p.x < 32 ? glm::vec4(0.18f, 0.62f, 0.95f, 1.0f) : glm::vec4(0.10f, 0.45f, 0.85f, 1.0f);
  })});
  // The centre lies below the middle because a star reaches 29 up but only about 23 down; it spans
  // roughly y 5 to 57.
  const std::vector<glm::vec2> star = StarOutline({32, 34}, 29, 12);
  sheet._inline.push_back({"star", painter.Paint({64, row}, small, 0, [&star](glm::vec2 p) {
    return InsidePolygon(p, star) ? glm::vec4(1.0f, 0.84f, 0.18f, 1.0f) : glm::vec4(0.0f);
  })});
  const std::vector<glm::vec2> coinStar = StarOutline({32, 33}, 13, 5.5f);
  sheet._inline.push_back({"coin", painter.Paint({128, row}, small, 0, [&coinStar](glm::vec2 p) {
    // Tested from the outside in, first match wins: rim, a thin engraved ring, then the details on
    // the face.
    const float r = glm::length(p - glm::vec2(32));
    if (r > 29) return glm::vec4(0.0f);
    if (r > 24) return glm::vec4(0.78f, 0.52f, 0.08f, 1.0f);
    if (r > 21 && r < 22.5f) return glm::vec4(0.86f, 0.62f, 0.12f, 1.0f);
    const glm::vec4 face{1.0f, 0.80f, 0.20f, 1.0f};
    // A raised star in the middle and a glint at the top left.
    if (InsidePolygon(p, coinStar)) return glm::vec4(0.93f, 0.66f, 0.10f, 1.0f);
    if (glm::length(p - glm::vec2(22, 20)) < 5) return Mix(face, glm::vec4(1.0f), 0.6f);
    return face;
  })});
  const std::vector<glm::vec2> bolt{{38, 4}, {12, 36}, {29, 36}, {22, 60}, {52, 26}, {35, 26}, {44, 4}};
  sheet._inline.push_back({"bolt", painter.Paint({192, row}, small, 0, [&bolt](glm::vec2 p) {
    return InsidePolygon(p, bolt) ? glm::vec4(1.0f, 0.72f, 0.12f, 1.0f) : glm::vec4(0.0f);
  })});
  return sheet;
}

// Large sprites are searched first, so a name present in both lists would give the large one.
const SpriteFrame* SpriteSheet::Named(std::string_view name) const {
  for (const Entry& e : _named) {
    if (e.name == name) return &e.frame;
  }
  return InlineNamed(name);
}

const SpriteFrame* SpriteSheet::Inline(int index) const {
  // The sign is checked before the cast, as a negative index would turn into a huge one.
  // Generate's order makes 0 gem, 1 star, 2 coin and 3 bolt.
  if (index < 0 || index >= static_cast<int>(_inline.size())) return nullptr;
  return &_inline[static_cast<std::size_t>(index)].frame;
}

const SpriteFrame* SpriteSheet::InlineNamed(std::string_view name) const {
  for (const Entry& e : _inline) {
    if (e.name == name) return &e.frame;
  }
  return nullptr;
}

}  // namespace engine
