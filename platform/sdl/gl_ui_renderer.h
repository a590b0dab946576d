#pragma once
// Draws canvases: images as tinted rectangles or sprites (nine-sliced where a sprite has a
// border), labels with the glyph atlas and inline sprites. Screen-space canvases go over the
// whole screen; world-space ones are placed in the 3D scene and drawn with depth testing.

#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/screen_size.h"
#include "platform/sdl/font_atlas.h"
#include "platform/sdl/gl_handles.h"
#include "platform/sdl/gl_quad_batch.h"
#include "platform/sdl/sprite_sheet.h"

namespace engine {

class Camera;
class Canvas;
class Console;
class Image;
class Label;
class Transform;
class World;

/// The user-interface part of the window's drawing. Needs a current GL context.
class GlUiRenderer {
 public:
  /// Builds the program and the two textures; false with `error` when the driver refuses.
  bool Init(std::string& error);

  /// Text metrics matching what is drawn; null when no font could be loaded.
  const TextMeasurer* Measurer() const { return _measurer.get(); }

  /// World-space canvases in view of `viewProjection` (farthest first, each read from the
  /// side the camera is on), then screen-space ones by sort order over the whole screen.
  void Draw(World& world, const Camera* camera, const glm::mat4& viewProjection, ScreenSize screen);

 private:
  struct Vertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
    float mode;  // 0 flat colour, 1 glyph coverage, 2 sprite
  };
  void Walk(const Transform& node, const glm::mat4& rootToOutput, Console& console);
  void EmitImage(const Image& image, const glm::mat4& rootToOutput, Console& console);
  void EmitLabel(const Label& label, const glm::mat4& rootToOutput);
  void EmitQuad(const glm::mat4& toOutput, glm::vec2 min, glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax,
                glm::vec4 color, float mode);
  void EmitSliced(const glm::mat4& toOutput, glm::vec2 min, glm::vec2 max, const SpriteFrame& frame, float unitsPerPixel,
                  glm::vec4 color);
  void Flush(const glm::mat4& matrix);

  std::unique_ptr<FontAtlas> _font;
  std::unique_ptr<FontTextMeasurer> _measurer;
  SpriteSheet _sprites;
  gl::Program _program;
  gl::QuadBatch _quads;
  gl::Texture _fontTexture;
  gl::Texture _spriteTexture;
  GLint _matrixLocation = -1;

  std::vector<Vertex> _vertices;
  struct WorldCanvas {
    const Canvas* canvas;
    glm::mat4 toWorld;
    float distance;
  };
  std::vector<WorldCanvas> _worldCanvases;
  std::vector<const Canvas*> _screenCanvases;
  std::vector<float> _lineWidths;
  std::vector<std::string> _warnedSprites;
};

}  // namespace engine
