/*
 * Collects the lines and particles of a world into one list of quads and draws them with a single
 * call. Draw walks the lines first and the particles second, each group sorted by instance id, and
 * Quad appends four vertices per item, so later items blend over earlier ones. The shape attribute
 * tells the fragment shader how to fade each quad. Init must have succeeded, otherwise Draw does
 * nothing. It has to run after the opaque scene, whose depth hides what lies behind it.
 */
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

constexpr const char* kEffectsVertex = R"(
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

// Alpha is full up to 0.55 of the way out and zero at 1.0; at 0.775 it is half. A particle's quad
// corners lie at about 1.41, so they are discarded and the quad looks round.
constexpr const char* kEffectsFragment = R"(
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
  // `normal` must not be zero. The helper axis changes near the vertical because a cross product
  // with a parallel vector vanishes: for (0, 1, 0) the helper is x, giving u = z and v = x.
  const glm::vec3 n = glm::normalize(normal);
  const glm::vec3 helper = std::abs(n.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  u = glm::normalize(glm::cross(helper, n));
  v = glm::cross(n, u);
}

// Multiplies all four channels, so the material's alpha thins the effect too; without a material
// the own colour stands.
glm::vec4 Tinted(Color a, const MaterialPtr& material) {
  glm::vec4 c = a.ToVec4();
  if (material) c *= material->color.ToVec4();
  return c;
}

// The enabled `T`s in the order they were made: blended without depth, overlapping effects
// keep their stacking however the pool hands objects out.
template <class T>
const std::vector<const T*>& InCreationOrder(World& world, std::vector<const T*>& out) {
  const std::vector<T*>& items = world.Service<EnabledRegistry<T>>().Items();
  // Sorting a copy leaves the registry's own order alone, and the caller's vector keeps its
  // capacity between frames. The result refers to `out`, so it holds until that vector is filled
  // again.
  out.assign(items.begin(), items.end());
  std::sort(out.begin(), out.end(), [](const T* a, const T* b) { return a->InstanceId() < b->InstanceId(); });
  return out;
}

}  // namespace

bool GlEffectsRenderer::Init(std::string& error) {
  _program = gl::BuildProgram("effects", kEffectsVertex, kEffectsFragment, error);
  if (!_program) return false;
  _matrixLocation = glGetUniformLocation(_program.get(), "uViewProjection");
  // The list order gives locations 0, 1 and 2, which must match the layout lines of the vertex
  // shader.
  _quads.Init(sizeof(Vertex), {{3, offsetof(Vertex, position)}, {3, offsetof(Vertex, shape)}, {4, offsetof(Vertex, color)}});
  _vertices.reserve(4096);
  return true;
}

// Corners go round the quad in order, as the index pattern of QuadBatch expects: its two triangles
// share the diagonal from the first to the third.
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

  for (const LineRenderer* line : InCreationOrder(world, _lines)) {
    if (line->width <= 0.0f) continue;
    glm::vec3 a = line->GetPosition(0), b = line->GetPosition(1);
    if (!line->useWorldSpace) {
      a = line->transform().TransformPoint(a);
      b = line->transform().TransformPoint(b);
    }
    const glm::vec3 along = b - a;
    // A line shorter than about a millionth of a unit has no direction to build a ribbon from.
    if (glm::dot(along, along) < 1e-12f) continue;
    const glm::vec3 mid = (a + b) * 0.5f;
    // The ribbon turns about its own axis to face the camera.
    glm::vec3 side = glm::cross(along, eyePosition - mid);
    // With the eye on the line's own axis the cross product vanishes and normalising it would give
    // NaN, so the camera's right serves instead.
    if (glm::dot(side, side) < 1e-12f) side = right;
    // The length lies along the quad's x and the width along its y, so only the long edges fade
    // and the ends stay sharp.
    Quad(mid, along * 0.5f, glm::normalize(side) * (line->width * 0.5f), Tinted(line->color, line->sharedMaterial()), 1.0f);
  }

  for (const ParticleSystem* effect : InCreationOrder(world, _effects)) {
    if (effect->Particles().empty()) continue;
    glm::vec3 u = right, v = up;
    if (effect->facing == ParticleFacing::AlongDirection) {
      // One pair of axes serves the whole effect, since its particles all lie flat across the same
      // direction.
      Across(effect->transform().TransformDirection(effect->direction), u, v);
    }
    const glm::vec4 base = Tinted(effect->color, effect->sharedMaterial());
    for (const Particle& p : effect->Particles()) {
      // An age of 1 in a lifetime of 4 leaves 0.75 of the alpha. A lifetime of zero or less counts
      // as over and draws nothing visible.
      const float life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
      glm::vec4 c = base;
      c.a *= 1.0f - life;  // fades out over its life
      const float half = p.size * 0.5f;
      Quad(p.position, u * half, v * half, c, 0.0f);
    }
  }
  if (_vertices.empty()) return;

  _quads.Bind();
  _quads.Upload(_vertices.data(), _vertices.size());

  glUseProgram(_program.get());
  glUniformMatrix4fv(_matrixLocation, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glEnable(GL_DEPTH_TEST);
  // Depth is tested but not written, so meshes hide effects while effects never cut holes in each
  // other.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The separate alpha factors keep an opaque target opaque: 0.5 over 1 gives 0.5 + 0.5 * 1 = 1.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  _quads.Draw();
  // glClear obeys the depth mask, so leaving it off would keep stale depth. Blending stays on and
  // culling off for whoever draws next.
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace engine
