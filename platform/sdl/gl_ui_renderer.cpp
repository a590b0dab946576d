/*
 * Turns the canvases of a world into textured quads and draws them in two batches: world-space
 * canvases first, tested against the scene's depth, then screen canvases on top in pixel units.
 * Init prepares the shader, font atlas, sprite sheet and quad buffer and has to run first; Draw
 * returns at once without a program. In each batch Draw sorts the root canvases, walks their
 * object trees to append quads to one shared vertex list, and flushes that list with the batch's
 * matrix. Vertex order is therefore blending order, and a per-vertex mode lets flat colour, glyphs
 * and sprites share a draw.
 */
#include "platform/sdl/gl_ui_renderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/game_object.h"
#include "platform/sdl/mipmaps.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"
#include "platform/world.h"

namespace engine {

namespace {

// Positions arrive already moved to world or screen space on the CPU, so one matrix serves a whole
// batch of differently placed elements.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aMode;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out float vMode;
void main() {
  vUv = aUv;
  vColor = aColor;
  vMode = aMode;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// The mode is 0 for flat colour, 1 for a glyph whose red channel scales the alpha, and 2 for a
// sprite multiplied by the tint. Tests at 0.5 and 1.5 sit between those values, so small
// interpolation errors cannot switch the mode.
constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vMode;
uniform sampler2D uFont;
uniform sampler2D uSprites;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (vMode > 1.5) c *= texture(uSprites, vUv);
  else if (vMode > 0.5) c.a *= texture(uFont, vUv).r;
  if (c.a <= 0.002) discard;
  fragColor = c;
}
)";

// Glyphs are baked once at this size and scaled per label in EmitLabel.
constexpr float kFontBakeSize = 64.0f;

// Uploads the base level and then a full chain of halved levels down to 1x1, which the mipmapped
// minifying filter needs for the texture to be complete. HalveLevel must shrink the level each
// time or the loop would not end.
void UploadTexture(GLuint texture, GLint internalFormat, GLenum format, int channels, int width, int height,
                   std::vector<unsigned char> pixels) {
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows are packed without padding. At GL's default alignment of 4, a one-channel row whose width
  // is no multiple of 4 would be read skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, pixels.data());
  // The pixels move only after the base upload has read them.
  MipLevel level{width, height, std::move(pixels)};
  for (GLint index = 1; level.width > 1 || level.height > 1; ++index) {
    level = HalveLevel(level, channels);
    glTexImage2D(GL_TEXTURE_2D, index, internalFormat, level.width, level.height, 0, format, GL_UNSIGNED_BYTE,
                 level.pixels.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Local units of a rectangle (pivot as origin) to the canvas root's units: pixels on screen,
// plane units in a world-space canvas.
glm::mat4 ElementToRoot(const RectTransform& rect) {
  // Mapping two points is enough because the result holds only an offset and a scale per axis. If
  // (0,0) lands on (100,50) and (1,1) on (102,52), the unit is (2,2) and local (10,0) becomes
  // (120,50).
  const glm::vec2 origin = rect.LocalToScreenPoint({0.0f, 0.0f});
  const glm::vec2 unit = rect.LocalToScreenPoint({1.0f, 1.0f}) - origin;
  glm::mat4 m(1.0f);
  m = glm::translate(m, glm::vec3(origin, 0.0f));
  return glm::scale(m, glm::vec3(unit, 1.0f));
}

}  // namespace

// Needs a current GL context. False has two meanings: with no program nothing can be drawn, while
// with only the font missing everything but labels still draws; `error` carries the reason in both
// cases.
bool GlUiRenderer::Init(std::string& error) {
  _program = gl::BuildProgram("ui", kUiVertex, kUiFragment, error);
  if (!_program) return false;
  _matrixLocation = glGetUniformLocation(_program.get(), "uMatrix");
  glUseProgram(_program.get());
  // The sampler units must match the texture units Draw binds: 0 for the font, 1 for the sprites.
  glUniform1i(glGetUniformLocation(_program.get(), "uFont"), 0);
  glUniform1i(glGetUniformLocation(_program.get(), "uSprites"), 1);

  std::string fontError;
  _font = FontAtlas::Load(FontAtlas::DefaultFontPath(), kFontBakeSize, fontError);
  _fontTexture = gl::MakeTexture();
  if (_font) {
    _measurer = std::make_unique<FontTextMeasurer>(*_font);
    UploadTexture(_fontTexture.get(), GL_R8, GL_RED, 1, _font->Width(), _font->Height(), _font->TakePixels());
  } else {
    // Labels then draw nothing; the rest of the interface still works.
    error = fontError;
  }
  _sprites = SpriteSheet::Generate();
  _spriteTexture = gl::MakeTexture();
  UploadTexture(_spriteTexture.get(), GL_RGBA8, GL_RGBA, 4, _sprites.Width(), _sprites.Height(), _sprites.TakePixels());

  // Component counts and order follow the shader's locations 0 to 3.
  _quads.Init(sizeof(Vertex), {{3, offsetof(Vertex, position)},
                               {2, offsetof(Vertex, uv)},
                               {4, offsetof(Vertex, color)},
                               {1, offsetof(Vertex, mode)}});
  _vertices.reserve(4096);
  _lineWidths.reserve(16);
  return _font != nullptr;
}

// Leaves blending on and face culling and depth testing off, so whatever draws next has to set its
// own state.
void GlUiRenderer::Draw(World& world, const Camera* camera, const glm::mat4& viewProjection, ScreenSize screen) {
  if (!_program) return;
  _worldCanvases.clear();
  _screenCanvases.clear();
  for (const Canvas* canvas : world.Service<EnabledRegistry<Canvas>>().Items()) {
    // Roots only; nested canvases draw inside their root's walk.
    if (canvas->ParentCanvas() != nullptr) continue;
    // World-space canvases are dropped when there is no camera. Their matrix and distance are
    // placeholders until the culling step below fills them in.
    if (canvas->renderMode != RenderMode::WorldSpace) _screenCanvases.push_back(canvas);
    else if (camera) _worldCanvases.push_back({canvas, glm::mat4(1.0f), 0.0f});
  }
  // Canvases can be seen from behind, and the mirroring below reverses their winding; culling
  // would drop such quads.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
  // 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(_program.get());
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _fontTexture.get());
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, _spriteTexture.get());
  _quads.Bind();

  if (camera && !_worldCanvases.empty()) {
    const glm::vec3 eye = camera->transform().Position();
    const Frustum frustum(viewProjection);
    // Besides culling, this pass stores the matrix and distance the sort and the walk read, so it
    // has to come before both.
    std::erase_if(_worldCanvases, [&](WorldCanvas& entry) {
      entry.toWorld = entry.canvas->transform().LocalToWorldMatrix();
      const glm::mat4& toWorld = entry.toWorld;
      const glm::vec3 centre(toWorld[3]);
      // Children may reach past their root's rectangle: twice its half-diagonal, at least a unit.
      const float radius = std::max(glm::length(entry.canvas->Size()), 1.0f) * Frustum::UnitShapeRadius(toWorld);
      if (!frustum.MaySee(centre, radius)) return true;
      entry.distance = glm::distance(centre, eye);
      return false;
    });
    // Farthest first, so nearer labels blend over farther ones.
    std::sort(_worldCanvases.begin(), _worldCanvases.end(), [](const WorldCanvas& a, const WorldCanvas& b) {
      // Equal distances fall back to the instance id, which keeps the order from flickering
      // between frames.
      if (a.distance != b.distance) return a.distance > b.distance;
      return a.canvas->InstanceId() < b.canvas->InstanceId();
    });
    _vertices.clear();
    for (const WorldCanvas& entry : _worldCanvases) {
      glm::mat4 toWorld = entry.toWorld;
      // A canvas reads from its front (looking along its +z); one turned towards the camera
      // is seen from behind and is mirrored back so its text still reads the right way.
      if (glm::dot(eye - glm::vec3(toWorld[3]), glm::vec3(toWorld[2])) > 0.0f) toWorld = glm::scale(toWorld, {-1.0f, 1.0f, 1.0f});
      Walk(entry.canvas->transform(), toWorld, world.console());
    }
    // Scene geometry in front still hides the canvases, but they write no depth: overlapping quads
    // on one plane would otherwise reject each other.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    Flush(viewProjection);
    // Restored because a later depth clear obeys the mask too.
    glDepthMask(GL_TRUE);
  }

  // Higher sort orders on top; equal ones in the order they were made.
  std::sort(_screenCanvases.begin(), _screenCanvases.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return a->InstanceId() < b->InstanceId();
  });
  // Flush leaves the list filled, so the world batch has to be cleared before screen quads are
  // added.
  _vertices.clear();
  for (const Canvas* canvas : _screenCanvases) Walk(canvas->transform(), glm::mat4(1.0f), world.console());
  glDisable(GL_DEPTH_TEST);
  // Pixel (0,0) is the bottom-left corner with y up. On a 1920 wide screen, x = 960 lands in the
  // middle.
  Flush(glm::orthoLH_NO(0.0f, static_cast<float>(screen.width), 0.0f, static_cast<float>(screen.height), -1.0f, 1.0f));
  glBindVertexArray(0);
}

// Emits a node before its children, so children blend over their parents and later siblings over
// earlier ones. The root's matrix is passed down unchanged because each element computes its own
// place relative to the root.
void GlUiRenderer::Walk(const Transform& node, const glm::mat4& rootToOutput, Console& console) {
  const GameObject& object = node.gameObject();
  if (!object.ActiveInHierarchy()) return;
  // An inactive object or a disabled nested canvas cuts off its whole subtree, whereas a disabled
  // image or label hides only itself.
  if (const auto* canvas = object.GetComponent<Canvas>(); canvas && !canvas->enabled()) return;
  for (const auto& component : object.Components()) {
    if (!component->enabled()) continue;
    if (const auto* image = dynamic_cast<const Image*>(component.get())) EmitImage(*image, rootToOutput, console);
    else if (const auto* label = dynamic_cast<const Label*>(component.get())) EmitLabel(*label, rootToOutput);
  }
  for (const Transform* child : node.Children()) Walk(*child, rootToOutput, console);
}

// An image without a rectangle or with no opacity emits nothing. An empty sprite name means a flat
// rectangle, and an unknown one falls back to the same.
void GlUiRenderer::EmitImage(const Image& image, const glm::mat4& rootToOutput, Console& console) {
  const auto* rect = image.GetComponent<RectTransform>();
  if (!rect || image.color.a <= 0.0f) return;
  const glm::mat4 toOutput = rootToOutput * ElementToRoot(*rect);
  const Rect local = rect->LocalRect();
  const glm::vec4 color = image.color.ToVec4();
  if (image.sprite.empty()) {
    // Mode 0 samples no texture, so the zero UVs are unused.
    EmitQuad(toOutput, local.min, local.Max(), {0, 0}, {0, 0}, color, 0.0f);
    return;
  }
  const SpriteFrame* frame = _sprites.Named(image.sprite);
  if (!frame) {
    // Warned names are remembered, so a missing sprite is reported once and not every frame, even
    // when several images use it.
    if (std::find(_warnedSprites.begin(), _warnedSprites.end(), image.sprite) == _warnedSprites.end()) {
      _warnedSprites.push_back(image.sprite);
      console.Warning("No sprite named \"" + image.sprite + "\" for " + image.gameObject().Name() + "; drawn as a flat colour");
    }
    EmitQuad(toOutput, local.min, local.Max(), {0, 0}, {0, 0}, color, 0.0f);
    return;
  }
  // A sprite's sheet pixel is one reference unit, so corners keep their look at any size.
  EmitSliced(toOutput, local.min, local.Max(), *frame, 1.0f, color);
}

// Reads the text once to measure the lines, then once per drawn pass. Both readings must advance
// by the same amounts, or lines would drift off centre.
void GlUiRenderer::EmitLabel(const Label& label, const glm::mat4& rootToOutput) {
  const auto* rect = label.GetComponent<RectTransform>();
  if (!rect || !_font || label.text.empty() || label.color.a <= 0.0f || label.fontSize <= 0.0f) return;
  const glm::mat4 toOutput = rootToOutput * ElementToRoot(*rect);
  const Rect local = rect->LocalRect();
  // Atlas units to label units: with a pixel size of 64, a font size of 16 gives 0.25.
  const float scale = label.fontSize / _font->PixelSize();
  const float lineHeight = _font->LineHeight() * scale;

  // First pass: the width of each line, so each can be centred.
  _lineWidths.clear();
  // Starting with one line keeps back() and the first pen position valid even if the markup yields
  // no text.
  _lineWidths.push_back(0.0f);
  {
    RichTextReader reader(label.text);
    for (RichTextRun run; reader.Next(run);) {
      if (run.kind == RichTextRun::Kind::Sprite) {
        // An inline sprite takes a square of the font size, whether or not its name is known.
        _lineWidths.back() += label.fontSize;
        continue;
      }
      // The loop has no increment of its own; NextCodePoint moves `at` forward.
      for (std::size_t at = 0; at < run.text.size();) {
        const char32_t cp = NextCodePoint(run.text, at);
        if (cp == '\n') _lineWidths.push_back(0.0f);
        else _lineWidths.back() += _font->Find(cp)->advance * scale;
      }
    }
  }

  const glm::vec4 color = label.color.ToVec4();
  // Inline sprites keep their own colours and take only the label's opacity.
  const glm::vec4 spriteTint{1.0f, 1.0f, 1.0f, color.a};
  const float blockHeight = static_cast<float>(_lineWidths.size()) * lineHeight;
  // The block is centred vertically: three lines of 24 around y = 100 put the top at 136. With a
  // scaled ascent of 15 and descent of -5, the baseline drop is (24 + 10) / 2 = 17, leaving a gap
  // of 2 above and below the glyph box.
  const float top = local.Center().y + blockHeight * 0.5f;
  // The glyphs' own box (ascent to descent) is centred in each line, the gap split around it.
  const float baselineDrop = (lineHeight + (_font->Ascent() + _font->Descent()) * scale) * 0.5f;
  // One pass of the text moved by `shift`; the rim's passes draw the glyphs only.
  auto emitText = [&](glm::vec2 shift, glm::vec4 glyphColor, bool sprites) {
    std::size_t line = 0;
    glm::vec2 pen{local.Center().x - _lineWidths[0] * 0.5f + shift.x, top - baselineDrop + shift.y};
    RichTextReader reader(label.text);
    for (RichTextRun run; reader.Next(run);) {
      if (run.kind == RichTextRun::Kind::Sprite) {
        // A non-negative index wins; otherwise the sprite is looked up by name.
        const SpriteFrame* frame = run.spriteIndex >= 0 ? _sprites.Inline(run.spriteIndex) : _sprites.InlineNamed(run.spriteName);
        if (frame && sprites) {
          const float size = label.fontSize;
          const float middle = pen.y + (_font->Ascent() + _font->Descent()) * scale * 0.5f;
          EmitQuad(toOutput, {pen.x, middle - size * 0.5f}, {pen.x + size, middle + size * 0.5f},
                   {frame->uvMin.x, frame->uvMax.y}, {frame->uvMax.x, frame->uvMin.y}, spriteTint, 2.0f);
        }
        // The pen moves on even when nothing was drawn, which keeps the rim passes and unknown
        // sprites in step with the measured widths.
        pen.x += label.fontSize;
        continue;
      }
      for (std::size_t at = 0; at < run.text.size();) {
        const char32_t cp = NextCodePoint(run.text, at);
        if (cp == '\n') {
          ++line;
          pen = {local.Center().x - _lineWidths[line] * 0.5f + shift.x,
                 top - baselineDrop - static_cast<float>(line) * lineHeight + shift.y};
          continue;
        }
        const Glyph* g = _font->Find(cp);
        // Glyphs with an empty box, such as spaces, only advance the pen.
        if (g->boxMax.x > g->boxMin.x) {
          EmitQuad(toOutput, pen + g->boxMin * scale, pen + g->boxMax * scale, g->uvMin, g->uvMax, glyphColor, 1.0f);
        }
        pen.x += g->advance * scale;
      }
    }
  };
  // The rim is eight shifted copies of the glyphs, emitted first so the face covers them. It fades
  // with the label, since its alpha is multiplied by the label's.
  if (label.outlineColor.a > 0.0f && label.outlineWidth > 0.0f) {
    glm::vec4 rim = label.outlineColor.ToVec4();
    rim.a *= color.a;
    // The width is a fraction of the font size: 0.05 at size 40 shifts by 2 units. The diagonal
    // factor, about 1/√2, keeps all eight copies at that same distance.
    const float w = label.outlineWidth * label.fontSize;
    constexpr float kDiagonal = 0.7071f;
    for (glm::vec2 d : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1), glm::vec2(kDiagonal, kDiagonal),
                        glm::vec2(-kDiagonal, kDiagonal), glm::vec2(kDiagonal, -kDiagonal), glm::vec2(-kDiagonal, -kDiagonal)}) {
      emitText(d * w, rim, false);
    }
  }
  emitText({0.0f, 0.0f}, color, true);
}

// Appends four corners in order around the rectangle, starting at the minimum. uvMin belongs to
// the `min` corner, so callers with top-down art pass the v values swapped.
void GlUiRenderer::EmitQuad(const glm::mat4& toOutput, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                            glm::vec4 color, float mode) {
  const auto at = [&](float x, float y) { return glm::vec3(toOutput * glm::vec4(x, y, 0.0f, 1.0f)); };
  _vertices.push_back({at(min.x, min.y), {uvMin.x, uvMin.y}, color, mode});
  _vertices.push_back({at(max.x, min.y), {uvMax.x, uvMin.y}, color, mode});
  _vertices.push_back({at(max.x, max.y), {uvMax.x, uvMax.y}, color, mode});
  _vertices.push_back({at(min.x, max.y), {uvMin.x, uvMax.y}, color, mode});
}

// Splits the rectangle into a 3x3 grid so the corners keep their size while edges and centre
// stretch.
void GlUiRenderer::EmitSliced(const glm::mat4& toOutput, glm::vec2 min, glm::vec2 max, const SpriteFrame& frame,
                              float unitsPerPixel, glm::vec4 color) {
  // The sheet's rows run top-down, the interface's y up: the bottom edge samples uvMax.y.
  const glm::vec2 size = max - min;
  float border = frame.border * unitsPerPixel;
  // Opposite borders may not overlap. A rectangle 10 wide with a border of 8 gets 5 on each side,
  // which leaves the middle column empty.
  border = std::min({border, size.x * 0.5f, size.y * 0.5f});
  // A frame without a border, or a rectangle with no area, needs no grid and goes out as one quad.
  if (frame.border <= 0.0f || border <= 0.0f) {
    EmitQuad(toOutput, min, max, {frame.uvMin.x, frame.uvMax.y}, {frame.uvMax.x, frame.uvMin.y}, color, 2.0f);
    return;
  }
  const glm::vec2 uvPerPixel = (frame.uvMax - frame.uvMin) / frame.size;
  const float xs[4] = {min.x, min.x + border, max.x - border, max.x};
  const float ys[4] = {min.y, min.y + border, max.y - border, max.y};
  // The texture cuts use the frame's full border even when the drawn one was reduced, so small
  // rectangles squeeze the corner art instead of cropping it. A 32 pixel frame spanning 0.25 in u
  // with a border of 8 cuts 0.0625 in from each side.
  const float us[4] = {frame.uvMin.x, frame.uvMin.x + frame.border * uvPerPixel.x, frame.uvMax.x - frame.border * uvPerPixel.x,
                       frame.uvMax.x};
  const float vs[4] = {frame.uvMax.y, frame.uvMax.y - frame.border * uvPerPixel.y, frame.uvMin.y + frame.border * uvPerPixel.y,
                       frame.uvMin.y};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      // Skips the cells that a reduced border leaves with no width or height.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      EmitQuad(toOutput, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, color, 2.0f);
    }
  }
}

// Relies on Draw having made the program current and bound the quads, since the uniform goes to
// whichever program is in use. An empty batch issues no GL calls.
void GlUiRenderer::Flush(const glm::mat4& matrix) {
  if (_vertices.empty()) return;
  _quads.Upload(_vertices.data(), _vertices.size());
  glUniformMatrix4fv(_matrixLocation, 1, GL_FALSE, glm::value_ptr(matrix));
  _quads.Draw();
}

}  // namespace engine
