#include "platform/sdl/gl_effects_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace engine {

namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aShape;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vShape;
out vec4 vColor;
void main() {
  vShape = aShape;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec3 vShape;
in vec4 vColor;
out vec4 fragColor;
void main() {
  // Particles fade towards a round rim; ribbons towards their long edges.
  float d = vShape.z > 0.5 ? abs(vShape.y) : length(vShape.xy);
  float alpha = vColor.a * (1.0 - smoothstep(0.55, 1.0, d));
  if (alpha <= 0.002) discard;
  fragColor = vec4(vColor.rgb, alpha);
}
)";

// Two unit axes across `normal`.
void Across(glm::vec3 normal, glm::vec3& u, glm::vec3& v) {
  const glm::vec3 n = glm::normalize(normal);
  const glm::vec3 helper = std::abs(n.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  u = glm::normalize(glm::cross(helper, n));
  v = glm::cross(n, u);
}

glm::vec4 Tinted(Color a, const MaterialPtr& material) {
  glm::vec4 c = a.ToVec4();
  if (material) c *= material->color.ToVec4();
  return c;
}

}  // namespace

bool GlEffectsRenderer::Init(std::string& error) {
  _program = gl::BuildProgram("effects", kVertex, kFragment, error);
  if (!_program) return false;
  _matrixLocation = glGetUniformLocation(_program.get(), "uViewProjection");
  _vao = gl::MakeVertexArray();
  _vertexBuffer = gl::MakeBuffer();
  _indexBuffer = gl::MakeBuffer();
  glBindVertexArray(_vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer.get());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer.get());
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, shape)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  glBindVertexArray(0);
  _vertices.reserve(4096);
  return true;
}

void GlEffectsRenderer::Quad(glm::vec3 centre, glm::vec3 halfU, glm::vec3 halfV, glm::vec4 color, float ribbon) {
  _vertices.push_back({centre - halfU - halfV, {-1, -1, ribbon}, color});
  _vertices.push_back({centre + halfU - halfV, {1, -1, ribbon}, color});
  _vertices.push_back({centre + halfU + halfV, {1, 1, ribbon}, color});
  _vertices.push_back({centre - halfU + halfV, {-1, 1, ribbon}, color});
}

void GlEffectsRenderer::Draw(World& world, const Camera& camera, const glm::mat4& viewProjection) {
  if (!_program) return;
  _vertices.clear();
  const Transform& eye = camera.transform();
  const glm::vec3 eyePosition = eye.Position();
  const glm::vec3 right = eye.Right(), up = eye.Up();

  for (const LineRenderer* line : world.FindObjectsOfType<LineRenderer>()) {
    if (!line->enabled() || line->width <= 0.0f) continue;
    glm::vec3 a = line->GetPosition(0), b = line->GetPosition(1);
    if (!line->useWorldSpace) {
      a = line->transform().TransformPoint(a);
      b = line->transform().TransformPoint(b);
    }
    const glm::vec3 along = b - a;
    if (glm::dot(along, along) < 1e-12f) continue;
    const glm::vec3 mid = (a + b) * 0.5f;
    // The ribbon turns about its own axis to face the camera.
    glm::vec3 side = glm::cross(along, eyePosition - mid);
    if (glm::dot(side, side) < 1e-12f) side = right;
    Quad(mid, along * 0.5f, glm::normalize(side) * (line->width * 0.5f), Tinted(line->color, line->sharedMaterial()), 1.0f);
  }

  for (const ParticleSystem* effect : world.FindObjectsOfType<ParticleSystem>()) {
    if (!effect->enabled() || effect->Particles().empty()) continue;
    glm::vec3 u = right, v = up;
    if (effect->facing == ParticleFacing::AlongDirection) {
      Across(effect->transform().TransformDirection(effect->direction), u, v);
    }
    const glm::vec4 base = Tinted(effect->color, effect->sharedMaterial());
    for (const Particle& p : effect->Particles()) {
      const float life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
      glm::vec4 c = base;
      c.a *= 1.0f - life;  // fades out over its life
      const float half = p.size * 0.5f;
      Quad(p.position, u * half, v * half, c, 0.0f);
    }
  }
  if (_vertices.empty()) return;

  const std::size_t quads = _vertices.size() / 4;
  glBindVertexArray(_vao.get());
  if (quads > _indexCapacityQuads) {
    std::size_t capacity = std::max<std::size_t>(_indexCapacityQuads * 2, 1024);
    while (capacity < quads) capacity *= 2;
    std::vector<GLuint> indices(capacity * 6);
    for (std::size_t q = 0; q < capacity; ++q) {
      const auto base = static_cast<GLuint>(q * 4);
      const GLuint quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
      std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(), GL_STATIC_DRAW);
    _indexCapacityQuads = capacity;
  }
  const std::size_t bytes = _vertices.size() * sizeof(Vertex);
  glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer.get());
  if (bytes > _vertexCapacityBytes) {
    _vertexCapacityBytes = std::max(bytes, _vertexCapacityBytes * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertexCapacityBytes), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _vertices.data());

  glUseProgram(_program.get());
  glUniformMatrix4fv(_matrixLocation, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace engine
