#pragma once
// The window's drawing, as the last stage of every frame: lit primitive meshes batched per
// shape with fog, the sky behind them (or a solid colour), particle effects and lines, then
// the canvases.

#include <array>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/mesh_renderer.h"
#include "platform/sdl/gl_effects_renderer.h"
#include "platform/sdl/gl_handles.h"
#include "platform/sdl/gl_ui_renderer.h"
#include "platform/world_service.h"

namespace engine {

class Camera;
class World;

/// Draws the world through its main camera into the current GL framebuffer at the Present
/// stage. Made with `world.Service<GlSceneRenderer>()` while the window's context is current;
/// a shader the driver refuses is logged once and nothing is drawn.
class GlSceneRenderer : public WorldService {
 public:
  explicit GlSceneRenderer(World& world);
  void RunStage(FrameStage stage) override;

  /// Draws one frame now (the Present stage does the same).
  void Draw();
  /// Off, the Present stage draws nothing while Draw still does: frames no one sees, as
  /// while the time away is played, cost no drawing.
  bool presenting = true;
  /// Text metrics matching the drawn font; null when no font was found.
  const TextMeasurer* Measurer() const { return _ui.Measurer(); }
  bool Ready() const { return _ready; }

 private:
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
  };
  // A vertex already in the world, as the mesh pass draws it.
  struct WorldVertex {
    glm::vec3 position;
    glm::vec3 normal;  // the model's linear part applied, not yet of unit length
    glm::vec4 color;
  };
  // One shape's triangles in its own space, copied into the world once per instance.
  struct Shape {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<GLuint> indices;
  };

  // Uniform locations, looked up once: a lookup by name each frame shows in a profile.
  struct MeshUniforms {
    GLint viewProjection, view, eye, twoSided, lightDirection, skyAmbient, groundAmbient, fogMode, fogColor, fogParams;
  };
  struct SkyUniforms {
    GLint inverseViewProjection, zenith, horizon, ground;
  };

  bool Init(std::string& error);
  void DrawSky(const Camera& camera, const glm::mat4& viewProjection);
  void DrawMeshes(const Camera& camera, const glm::mat4& view, const glm::mat4& viewProjection);

  World& _world;
  bool _ready = false;
  gl::Program _meshProgram;
  gl::Program _skyProgram;
  MeshUniforms _mesh{};
  SkyUniforms _sky{};
  gl::VertexArray _emptyVao;
  std::array<Shape, kPrimitiveMeshCount> _shapes;
  std::array<std::vector<Instance>, kPrimitiveMeshCount> _instances;
  // All shapes' instances of a frame in one buffer, drawn shape by shape.
  gl::VertexArray _worldVao;
  gl::Buffer _worldVertexBuffer;
  gl::Buffer _worldIndexBuffer;
  std::size_t _worldVertexCapacity = 0;
  std::size_t _worldIndexCapacity = 0;
  std::vector<WorldVertex> _worldVertices;
  std::vector<GLuint> _worldIndices;
  GlEffectsRenderer _effects;
  GlUiRenderer _ui;
};

}  // namespace engine
