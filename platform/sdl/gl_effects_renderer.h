#pragma once
// Particle effects as soft camera-facing quads and two-point lines as flat ribbons, blended
// over the lit scene without writing depth.

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/sdl/gl_handles.h"
#include "platform/sdl/gl_quad_batch.h"

namespace engine {

class Camera;
class LineRenderer;
class ParticleSystem;
class World;

/// The blended part of the 3D drawing. Needs a current GL context.
class GlEffectsRenderer {
 public:
  /// Builds the program and buffers; false with `error` when the driver refuses.
  bool Init(std::string& error);
  /// Every enabled line and live particle of `world`, seen by `camera`.
  void Draw(World& world, const Camera& camera, const glm::mat4& viewProjection);

 private:
  struct Vertex {
    glm::vec3 position;
    glm::vec3 shape;  // xy across the quad (-1..1); z 0 for a round particle, 1 for a ribbon
    glm::vec4 color;
  };
  void Quad(glm::vec3 centre, glm::vec3 halfU, glm::vec3 halfV, glm::vec4 color, float ribbon);

  gl::Program _program;
  gl::QuadBatch _quads;
  GLint _matrixLocation = -1;
  std::vector<Vertex> _vertices;
  std::vector<const LineRenderer*> _lines;
  std::vector<const ParticleSystem*> _effects;
};

}  // namespace engine
