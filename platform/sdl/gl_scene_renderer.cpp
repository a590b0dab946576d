/*
 * Draws a whole frame of the world at the Present stage: meshes, sky, effects, then the interface.
 * Init builds the programs, the four unit shapes and the shared buffers once; its success is kept
 * in _ready, without which Draw does nothing. Each frame DrawMeshes sorts the visible objects by
 * shape, writes their vertices in world space into one buffer and draws every shape's run of
 * indices. The passes share GL's depth, blend and cull state, so each sets what it needs and some
 * restore what the next relies on.
 */
#include "platform/sdl/gl_scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "platform/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/render/skybox.h"
#include "platform/transform.h"
#include "platform/world.h"

namespace engine {

namespace {

// Lit and fogged per vertex: the blocks' faces are flat, so for them this is exact, and a
// software rasteriser then shades each pixel with one interpolation instead of the whole light.
// The vertices come already placed in the world (see DrawMeshes).
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uView;
uniform vec3 uEye;
uniform bool uTwoSided;
uniform vec3 uLightDirection;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
out vec3 vColor;
void main() {
  vec4 world = vec4(aPosition, 1.0);
  vec3 n = normalize(aNormal);
  // A two-sided surface is lit on the side the camera sees.
  if (uTwoSided && dot(n, uEye - world.xyz) < 0.0) n = -n;
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 color = aColor.rgb * (ambient + vec3(0.72) * diffuse);
  float d = max((uView * world).z, 0.0);
  float visible = 1.0;
  if (uFogMode == 1) visible = (uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 0.0001);
  else if (uFogMode == 2) visible = exp(-uFogParams.z * d);
  else if (uFogMode == 3) visible = exp(-(uFogParams.z * d) * (uFogParams.z * d));
  vColor = mix(uFogColor, color, clamp(visible, 0.0, 1.0));
  gl_Position = uViewProjection * world;
}
)";

// Lighting and fog are already in the interpolated colour, so nothing is left to compute per
// pixel.
constexpr const char* kMeshFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// A grid of quads over the whole screen at the far plane, drawn after the meshes so only the
// pixels they left uncovered are shaded. Each vertex picks the sky's colour from its own view
// ray and the pixels between blend: a software rasteriser shades a screen of sky per frame
// at the cost of a plain fill. The grid is coarse because such a rasteriser pays for every
// triangle on every band of the screen it spans; the gradient is smooth enough that finer
// cells change no pixel by more than a level.
constexpr int kSkyColumns = 4;
// Init hands both grid sizes to the shader and DrawSky derives its vertex count from them, 4 * 12
// * 6 = 288, so the constants are the single place to change.
constexpr int kSkyRows = 12;
// There are no vertex attributes; the position comes from gl_VertexID alone. Vertex 29 is corner 5
// of quad 4, which is row 1, column 0, so its cell is (0, 2) and p is (-1, -0.667). Unprojecting p
// at the near and far planes gives the view ray, whose height selects the blend.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform int uColumns;
uniform int uRows;
out vec3 vColor;
const int kCornerX[6] = int[6](0, 1, 1, 0, 1, 0);
const int kCornerY[6] = int[6](0, 0, 1, 0, 1, 1);
void main() {
  int quad = gl_VertexID / 6;
  int corner = gl_VertexID - quad * 6;
  int row = quad / uColumns;
  vec2 cell = vec2(float(quad - row * uColumns + kCornerX[corner]), float(row + kCornerY[corner]));
  vec2 p = cell / vec2(float(uColumns), float(uRows)) * 2.0 - 1.0;
  vec4 nearPoint = uInverseViewProjection * vec4(p, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(p, 1.0, 1.0);
  float y = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w).y;
  vColor = y >= 0.0 ? mix(uHorizon, uZenith, pow(y, 0.6)) : mix(uHorizon, uGround, pow(-y, 0.4));
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// A corner of a unit shape in its own space, before any object's transform.
struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

// Scratch form of a shape while Init builds it. Indices are 16 bits wide, ample here: the largest
// shape, the cylinder, has 100 vertices.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<GLushort> indices;

  // Nothing is merged: corners at one position stay separate vertices when their normals differ,
  // which keeps edges hard.
  GLushort Add(glm::vec3 position, glm::vec3 normal) {
    vertices.push_back({position, normal});
    return static_cast<GLushort>(vertices.size() - 1);
  }
  // Front faces wind one way everywhere: a triangle facing against `outward` is flipped.
  void Triangle(GLushort a, GLushort b, GLushort c, glm::vec3 outward) {
    const glm::vec3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
    const glm::vec3 face = glm::cross(pb - pa, pc - pa);
    // A triangle without area, as arises where a sphere's ring shrinks to its pole, has no facing
    // and is left out.
    if (glm::dot(face, face) < 1e-12f) return;
    // Swapping two corners reverses the winding, so the builders need not care in which order they
    // pass them as long as `outward` is right.
    if (glm::dot(face, outward) < 0.0f) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
  }
};

MeshData Cube() {
  MeshData m;
  // Each row holds a face's normal and its two edge directions. The first gives a centre of (0.5,
  // 0, 0) and corners from (0.5, -0.5, -0.5) to (0.5, 0.5, 0.5).
  const glm::vec3 faces[6][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                 {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                                 {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
  for (const auto& f : faces) {
    const glm::vec3 n = f[0], u = f[1] * 0.5f, v = f[2] * 0.5f, c = n * 0.5f;
    const GLushort a = m.Add(c - u - v, n), b = m.Add(c + u - v, n), d = m.Add(c + u + v, n), e = m.Add(c - u + v, n);
    m.Triangle(a, b, d, n);
    m.Triangle(a, d, e, n);
  }
  return m;
}

MeshData Sphere() {
  MeshData m;
  // Spheres are small here (shots, caps): a coarse one looks the same and costs a quarter.
  constexpr int kRings = 6, kSegments = 10;
  constexpr float kPi = 3.14159265f;
  // Both loops include their end, giving 7 * 11 = 77 vertices. The last column repeats the first
  // at a full turn, so the faces below can use j + 1 without wrapping.
  for (int i = 0; i <= kRings; ++i) {
    const float theta = kPi * static_cast<float>(i) / kRings;
    for (int j = 0; j <= kSegments; ++j) {
      const float phi = 2.0f * kPi * static_cast<float>(j) / kSegments;
      const glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      // On a unit sphere the normal is the direction from the centre, and half of it is the point
      // at radius 0.5.
      m.Add(n * 0.5f, n);
    }
  }
  for (int i = 0; i < kRings; ++i) {
    for (int j = 0; j < kSegments; ++j) {
      const auto at = [](int r, int s) { return static_cast<GLushort>(r * (kSegments + 1) + s); };
      // The sum of two opposite corners' normals points out through the middle of the cell, which
      // is all Triangle needs to choose the winding.
      const glm::vec3 out = m.vertices[at(i, j)].normal + m.vertices[at(i + 1, j + 1)].normal;
      m.Triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1), out);
      // In the top row this triangle has two corners on the pole and is dropped; in the bottom row
      // the one above is. That leaves 100 of 120.
      m.Triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1), out);
    }
  }
  return m;
}

MeshData Cylinder() {
  MeshData m;
  constexpr int kSegments = 24;
  constexpr float kPi = 3.14159265f;
  // The caps have their own rim vertices, since their normals point up or down while those of the
  // wall point sideways.
  for (int cap = 0; cap < 2; ++cap) {
    const float y = cap == 0 ? 0.5f : -0.5f;
    const glm::vec3 n{0, cap == 0 ? 1.0f : -1.0f, 0};
    const GLushort centre = m.Add({0, y, 0}, n);
    const GLushort first = static_cast<GLushort>(m.vertices.size());
    for (int j = 0; j < kSegments; ++j) {
      const float phi = 2.0f * kPi * static_cast<float>(j) / kSegments;
      m.Add({0.5f * std::cos(phi), y, 0.5f * std::sin(phi)}, n);
    }
    for (int j = 0; j < kSegments; ++j) {
      // The modulo closes the fan: for j = 23 the next rim vertex is the first one again.
      m.Triangle(centre, static_cast<GLushort>(first + j), static_cast<GLushort>(first + (j + 1) % kSegments), n);
    }
  }
  const GLushort side = static_cast<GLushort>(m.vertices.size());
  // Each step adds a top and a bottom vertex, and the inclusive end repeats the first pair, so the
  // wall needs no modulo.
  for (int j = 0; j <= kSegments; ++j) {
    const float phi = 2.0f * kPi * static_cast<float>(j) / kSegments;
    const glm::vec3 n{std::cos(phi), 0, std::sin(phi)};
    m.Add(glm::vec3(n.x * 0.5f, 0.5f, n.z * 0.5f), n);
    m.Add(glm::vec3(n.x * 0.5f, -0.5f, n.z * 0.5f), n);
  }
  for (int j = 0; j < kSegments; ++j) {
    // Top vertices sit at even offsets from `side`. With side = 50 and j = 2 the cell uses 54 and
    // 55, then 56 and 57.
    const auto top = static_cast<GLushort>(side + 2 * j), bottom = static_cast<GLushort>(top + 1);
    const auto nextTop = static_cast<GLushort>(top + 2), nextBottom = static_cast<GLushort>(top + 3);
    const glm::vec3 out = m.vertices[top].normal + m.vertices[nextTop].normal;
    m.Triangle(top, bottom, nextBottom, out);
    m.Triangle(top, nextBottom, nextTop, out);
  }
  return m;
}

MeshData Quad() {
  MeshData m;
  // The face looks towards -z; DrawMeshes draws it without culling and lets the shader turn the
  // normal for the far side.
  const glm::vec3 n{0, 0, -1};
  const GLushort a = m.Add({-0.5f, -0.5f, 0}, n), b = m.Add({0.5f, -0.5f, 0}, n), c = m.Add({0.5f, 0.5f, 0}, n),
                 d = m.Add({-0.5f, 0.5f, 0}, n);
  m.Triangle(a, b, c, n);
  m.Triangle(a, c, d, n);
  return m;
}

// Drops the alpha, which the sky, fog and ambient colours do not use.
glm::vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }

}  // namespace

// Init reports two grades of trouble through one string: false means no drawing at all, while true
// with a message means only the labels are missing. The renderer joins the stage in either case,
// and Draw checks _ready itself.
GlSceneRenderer::GlSceneRenderer(World& world) : _world(world) {
  std::string error;
  _ready = Init(error);
  if (!_ready) _world.console().Error("Window drawing is off: " + error);
  else if (!error.empty()) _world.console().Warning("Labels are not drawn: " + error);
  _world.JoinStage(FrameStage::Present, *this);
}

bool GlSceneRenderer::Init(std::string& error) {
  _meshProgram = gl::BuildProgram("mesh", kMeshVertex, kMeshFragment, error);
  if (!_meshProgram) return false;
  _skyProgram = gl::BuildProgram("sky", kSkyVertex, kSkyFragment, error);
  if (!_skyProgram) return false;
  const auto at = [](const gl::Program& program, const char* name) { return glGetUniformLocation(program.get(), name); };
  // Filled by position, so this order must follow the fields of the struct. A swapped pair would
  // still compile and send values to the wrong uniform.
  _mesh = {at(_meshProgram, "uViewProjection"), at(_meshProgram, "uView"),          at(_meshProgram, "uEye"),
           at(_meshProgram, "uTwoSided"),       at(_meshProgram, "uLightDirection"), at(_meshProgram, "uSkyAmbient"),
           at(_meshProgram, "uGroundAmbient"),  at(_meshProgram, "uFogMode"),        at(_meshProgram, "uFogColor"),
           at(_meshProgram, "uFogParams")};
  _sky = {at(_skyProgram, "uInverseViewProjection"), at(_skyProgram, "uZenith"), at(_skyProgram, "uHorizon"),
          at(_skyProgram, "uGround")};
  // glUniform writes to the program in use. The values stay with that program, so the grid size is
  // sent just once.
  glUseProgram(_skyProgram.get());
  glUniform1i(at(_skyProgram, "uColumns"), kSkyColumns);
  glUniform1i(at(_skyProgram, "uRows"), kSkyRows);
  // A core profile refuses to draw without a bound vertex array, even when the shader reads no
  // attributes.
  _emptyVao = gl::MakeVertexArray();

  // The order must match the values of PrimitiveMesh, because DrawMeshes uses filter->mesh as an
  // index into these lists.
  const MeshData data[kPrimitiveMeshCount] = {Cube(), Sphere(), Cylinder(), Quad()};
  for (std::size_t k = 0; k < kPrimitiveMeshCount; ++k) {
    Shape& shape = _shapes[k];
    for (const MeshVertex& v : data[k].vertices) {
      shape.positions.push_back(v.position);
      shape.normals.push_back(v.normal);
    }
    shape.indices.assign(data[k].indices.begin(), data[k].indices.end());
    _instances[k].reserve(256);
  }
  // All shapes share this vertex array and its two buffers, which get their storage when
  // DrawMeshes first has something to draw.
  _worldVao = gl::MakeVertexArray();
  _worldVertexBuffer = gl::MakeBuffer();
  _worldIndexBuffer = gl::MakeBuffer();
  glBindVertexArray(_worldVao.get());
  glBindBuffer(GL_ARRAY_BUFFER, _worldVertexBuffer.get());
  // The binding is stored in the vertex array, so DrawMeshes reaches the index buffer just by
  // binding _worldVao.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _worldIndexBuffer.get());
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), reinterpret_cast<void*>(offsetof(WorldVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), reinterpret_cast<void*>(offsetof(WorldVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), reinterpret_cast<void*>(offsetof(WorldVertex, color)));
  glBindVertexArray(0);
  // Effects are required: if their program fails, drawing is off. A failed interface is tolerated
  // only when it has no measurer.
  if (!_effects.Init(error)) return false;
  // The interface without a font still draws its images; the missing font is reported by the caller.
  return _ui.Init(error) || _ui.Measurer() == nullptr;
}

void GlSceneRenderer::RunStage(FrameStage stage) {
  if (stage == FrameStage::Present && presenting) Draw();
}

// Opaque meshes come first to fill the depth buffer, the sky then takes the bare pixels, effects
// blend over both and the interface goes on top. Without a camera only the clear and the interface
// remain.
void GlSceneRenderer::Draw() {
  if (!_ready) return;
  const ScreenSize screen = _world.screenSize();
  glViewport(0, 0, screen.width, screen.height);
  // glClear leaves depth untouched while depth writes are off, so they are switched on before it.
  glDepthMask(GL_TRUE);
  const Camera* camera = Camera::Main(_world);
  // Without a camera the identity matrix still goes to the interface, along with the null camera.
  glm::mat4 view(1.0f), viewProjection(1.0f);
  if (camera) {
    view = camera->ViewMatrix();
    viewProjection = camera->ProjectionMatrix(screen) * view;
  }
  const bool sky = camera && camera->clearFlags != CameraClearFlags::SolidColor;
  // Black is a mere base under the sky, which covers every pixel the meshes leave; it shows only
  // when there is no camera.
  const Color clear = camera && !sky ? camera->backgroundColor : Color::Black();
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (camera) {
    DrawMeshes(*camera, view, viewProjection);
    if (sky) DrawSky(*camera, viewProjection);
    _effects.Draw(_world, *camera, viewProjection);
  }
  _ui.Draw(_world, camera, viewProjection, screen);
}

void GlSceneRenderer::DrawSky(const Camera& camera, const glm::mat4& viewProjection) {
  // The camera's own sky first, then the scene's; without either a plain daylight blue.
  MaterialPtr sky;
  // A skybox that is disabled, or enabled without a material, falls through to the scene's.
  if (const auto* own = camera.GetComponent<Skybox>(); own && own->enabled()) sky = own->material;
  if (!sky) sky = _world.renderSettings().skybox;
  const glm::vec3 base = sky ? Rgb(sky->color) : glm::vec3(0.45f, 0.62f, 0.85f);
  glUseProgram(_skyProgram.get());
  // The shader runs the projection backwards, from screen corners to points in the world, to find
  // its view rays.
  glUniformMatrix4fv(_sky.inverseViewProjection, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProjection)));
  glUniform3fv(_sky.zenith, 1, glm::value_ptr(base * 0.62f));
  // The horizon is the base drawn 35% towards white: a channel of 0.4 becomes 0.4 * 0.65 + 0.35 =
  // 0.61, against 0.248 at the zenith.
  glUniform3fv(_sky.horizon, 1, glm::value_ptr(glm::mix(base, glm::vec3(1.0f), 0.35f)));
  glUniform3fv(_sky.ground, 1, glm::value_ptr(base * 0.4f));
  glEnable(GL_DEPTH_TEST);
  // The sky lies at depth 1.0, exactly the cleared value. The usual GL_LESS would reject it
  // everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(_emptyVao.get());
  glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
  glBindVertexArray(0);
  // Depth writes and GL_LESS are put back because the effects pass sets no comparison of its own
  // and the next clear needs the mask on.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void GlSceneRenderer::DrawMeshes(const Camera& camera, const glm::mat4& view, const glm::mat4& viewProjection) {
  // Clearing keeps each list's memory, so a steady scene collects its instances without
  // allocating.
  for (auto& list : _instances) list.clear();
  if (const auto* registry = _world.FindService<EnabledRegistry<MeshFilter>>()) {
    // The other turrets' fields are out of view most of the time: the driver never sees them.
    const Frustum frustum(viewProjection);
    for (const MeshFilter* filter : registry->Items()) {
      if (!filter->IsActiveAndEnabled()) continue;
      const glm::mat4 model = filter->transform().LocalToWorldMatrix();
      // The fourth column of the model matrix is the object's position. The test takes a sphere
      // round it, whose radius comes from the matrix.
      if (!frustum.MaySee(glm::vec3(model[3]), Frustum::UnitShapeRadius(model))) continue;
      const auto* renderer = filter->GetComponent<Renderer>();
      // A disabled renderer hides the object, but a missing one does not: such a mesh is drawn in
      // white.
      if (renderer && !renderer->enabled()) continue;
      const Material* material = renderer ? renderer->sharedMaterial().get() : nullptr;
      const Color c = material ? material->color : Color::White();
      // Grouping by shape lets each shape go out in one draw call below, whatever the order of the
      // registry.
      _instances[static_cast<std::size_t>(filter->mesh)].push_back({model, c.ToVec4()});
    }
  }
  std::size_t total = 0;
  for (const auto& list : _instances) total += list.size();
  // Leaving here skips the uniforms and buffers; the sky and effects passes set the program and
  // most state themselves.
  if (total == 0) return;

  const RenderSettings& settings = _world.renderSettings();
  glUseProgram(_meshProgram.get());
  glUniformMatrix4fv(_mesh.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniformMatrix4fv(_mesh.view, 1, GL_FALSE, glm::value_ptr(view));
  glUniform3fv(_mesh.eye, 1, glm::value_ptr(camera.transform().Position()));
  // This is the way the light travels, and the shader negates it. A face pointing straight up gets
  // 1 / 1.151 = 0.869 of the diffuse light, which adds 0.72 * 0.869 = 0.626 to its ambient.
  glUniform3fv(_mesh.lightDirection, 1, glm::value_ptr(glm::normalize(glm::vec3(-0.35f, -1.0f, 0.45f))));
  const glm::vec3 skyTint = settings.skybox ? Rgb(settings.skybox->color) : glm::vec3(0.55f, 0.62f, 0.72f);
  // Seven parts grey to three parts sky colour: the default tint gives a red of 0.42 * 0.7 + 0.55
  // * 0.3 = 0.459.
  glUniform3fv(_mesh.skyAmbient, 1, glm::value_ptr(glm::mix(glm::vec3(0.42f), skyTint, 0.3f)));
  glUniform3fv(_mesh.groundAmbient, 1, glm::value_ptr(glm::vec3(0.22f)));
  const bool fogKnown = settings.fogMode == FogMode::Linear || settings.fogMode == FogMode::Exponential ||
                        settings.fogMode == FogMode::ExponentialSquared;
  // The shader compares this number with 1, 2 and 3, so the values of FogMode are part of the
  // contract between them. A mode outside the three named above is sent as 0, which means no fog.
  glUniform1i(_mesh.fogMode, settings.fog && fogKnown ? static_cast<int>(settings.fogMode) : 0);
  glUniform3fv(_mesh.fogColor, 1, glm::value_ptr(Rgb(settings.fogColor)));
  // Linear fog uses the first two and the exponential modes the third. From 10 to 50, a vertex at
  // depth 30 keeps (50 - 30) / 40 = half of its own colour.
  glUniform3f(_mesh.fogParams, settings.fogStartDistance, settings.fogEndDistance, settings.fogDensity);

  // Every instance is copied into the world here rather than instanced on the GPU: a software
  // rasteriser (the browser's on a machine without a GPU) pays for each instance about what a
  // draw of its own costs, and a field of blocks then took half its frame. One buffer and one
  // draw per shape cost little anywhere.
  _worldVertices.clear();
  _worldIndices.clear();
  // One entry more than there are shapes, so the run of shape k is always the gap between entries
  // k and k + 1, empty shapes included.
  std::array<std::size_t, kPrimitiveMeshCount + 1> firstIndex{};
  for (std::size_t k = 0; k < kPrimitiveMeshCount; ++k) {
    firstIndex[k] = _worldIndices.size();
    const Shape& shape = _shapes[k];
    for (const Instance& instance : _instances[k]) {
      // Shape indices count from zero, so each copy shifts them by the vertices already written: a
      // second cube starts at 24.
      const auto base = static_cast<GLuint>(_worldVertices.size());
      // Dropping the translation leaves rotation and scale, as a normal is a direction. Its length
      // may change here because the vertex shader normalises it.
      const glm::mat3 linear(instance.model);
      for (std::size_t v = 0; v < shape.positions.size(); ++v) {
        _worldVertices.push_back({glm::vec3(instance.model * glm::vec4(shape.positions[v], 1.0f)), linear * shape.normals[v], instance.color});
      }
      for (const GLuint index : shape.indices) _worldIndices.push_back(base + index);
    }
  }
  // Closes the last shape's run.
  firstIndex[kPrimitiveMeshCount] = _worldIndices.size();
  glBindVertexArray(_worldVao.get());
  const std::size_t vertexBytes = _worldVertices.size() * sizeof(WorldVertex);
  // Binding the vertex array does not bring this binding back, and without it the upload would go
  // to whatever buffer was used last.
  glBindBuffer(GL_ARRAY_BUFFER, _worldVertexBuffer.get());
  if (vertexBytes > _worldVertexCapacity) {
    // At least doubling means a slowly growing scene reallocates seldom. The old contents are
    // lost, which is harmless as everything is written anew each frame.
    _worldVertexCapacity = std::max(vertexBytes, _worldVertexCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_worldVertexCapacity), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), _worldVertices.data());
  const std::size_t indexBytes = _worldIndices.size() * sizeof(GLuint);
  if (indexBytes > _worldIndexCapacity) {
    _worldIndexCapacity = std::max(indexBytes, _worldIndexCapacity * 2);
    // This target belongs to the bound vertex array, so _worldVao must stay bound through both
    // index uploads.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_worldIndexCapacity), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), _worldIndices.data());

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // The effects pass leaves blending on, so last frame's state has to be undone here.
  glDisable(GL_BLEND);
  // Pairs with the winding MeshData::Triangle enforces. Changing only one of them would cull the
  // faces the camera should see.
  glFrontFace(GL_CW);
  for (std::size_t k = 0; k < kPrimitiveMeshCount; ++k) {
    const std::size_t count = firstIndex[k + 1] - firstIndex[k];
    if (count == 0) continue;
    // A quad is seen from both sides; closed shapes hide their back faces.
    const bool twoSided = static_cast<PrimitiveMesh>(k) == PrimitiveMesh::Quad;
    glUniform1i(_mesh.twoSided, twoSided ? 1 : 0);
    if (twoSided) glDisable(GL_CULL_FACE);
    else glEnable(GL_CULL_FACE);
    // The last argument is a byte offset into the index buffer. After a single cube with 36
    // indices the next shape starts at 36 * 4 = 144.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(firstIndex[k] * sizeof(GLuint)));
  }
  glBindVertexArray(0);
  // Culling goes off again so later passes, whose quads may face either way, do not inherit it.
  glDisable(GL_CULL_FACE);
}

}  // namespace engine
