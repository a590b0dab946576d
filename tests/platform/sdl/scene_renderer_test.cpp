// The window's picture, drawn offscreen and read back: what must be there, never exact pixels.

#include <stdlib.h>

#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/sdl/frame_capture.h"
#include "platform/sdl/gl_scene_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "tests/support/skip_without_gl.h"

namespace engine {
namespace {

// Held as fractions, this comes out near 26, 31, 77 in bytes: dark and mostly blue, so the red,
// green, gold and magenta things drawn below all stand apart from it.
constexpr Color kBackground{0.10f, 0.12f, 0.30f, 1.0f};

// Compares red, green and blue one by one and ignores alpha. The tolerance is in byte steps and
// inclusive: against a target of 26 the default accepts 14 to 38, and one channel outside its
// range is enough to fail.
bool Near(const unsigned char* px, Color c, int tolerance = 12) {
  return std::abs(px[0] - static_cast<int>(std::lround(c.r * 255))) <= tolerance &&
         std::abs(px[1] - static_cast<int>(std::lround(c.g * 255))) <= tolerance &&
         std::abs(px[2] - static_cast<int>(std::lround(c.b * 255))) <= tolerance;
}

// Pixels of `rect` (screen pixels, bottom-left origin) that differ from `c`.
int CountNotNear(const FramePixels& frame, Rect rect, Color c) {
  // The corners are cut to whole pixels and the upper edges left out, so a rect from 10 to 20
  // covers columns 10 to 19 and an empty one counts 0. Nothing is clipped here: the rect has to
  // lie within the frame.
  int count = 0;
  for (int y = static_cast<int>(rect.min.y); y < static_cast<int>(rect.Max().y); ++y) {
    for (int x = static_cast<int>(rect.min.x); x < static_cast<int>(rect.Max().x); ++x) {
      if (!Near(frame.At(x, y), c)) ++count;
    }
  }
  return count;
}

// An offscreen window with a camera looking along +z at a red cube, over a solid background.
class SceneRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads the driver name when its video part starts, so this has to come before the window
    // opens. The 1 replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::string error;
    WindowOptions options;
    options.resizable = false;
    options.vsync = false;
    // The virtual call reaches a derived fixture's answer because SetUp runs on the finished
    // object; from a constructor it would get this class's own.
    options.es = OnEs();
    window = SdlWindow::Open(options, error);
    if (!window) QB_SKIP_WITHOUT_GL(error);
    world = std::make_unique<World>();
    // The world takes the drawable's size, so layout, projected points and the picture read back
    // all count the same pixels.
    world->SetScreenSize(window->DrawableSize());
    // Asked for only once the window is open, since GL work needs a current context. The world
    // owns the service; the fixture just keeps its address.
    renderer = &world->Service<GlSceneRenderer>();
    ASSERT_TRUE(renderer->Ready());

    GameObject& cameraObject = world->CreateObject("Camera");
    cameraObject.transform().SetPosition({0, 0, -6});
    camera = &cameraObject.AddComponent<Camera>();
    camera->isMain = true;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = kBackground;

    GameObject& cube = world->CreateObject("Cube");
    cube.transform().SetLocalScale(glm::vec3(2.0f));
    cube.AddComponent<MeshFilter>().mesh = PrimitiveMesh::Cube;
    cube.AddComponent<Renderer>().SetSharedMaterial(std::make_shared<Material>("Ore", Color{0.9f, 0.1f, 0.1f, 1}));
  }

  // An OpenGL ES 3.0 context, as a phone offers, instead of desktop 3.3 core.
  virtual bool OnEs() const { return false; }

  // Steps one frame (which draws) and reads the picture back.
  FramePixels Frame() {
    // The order matters: the picture is read after the step has drawn it and before Present,
    // because a buffer swap leaves the back buffer's contents undefined.
    world->Step(1.0f / 60.0f);
    FramePixels pixels = ReadFramebuffer(world->screenSize());
    window->Present();
    return pixels;
  }

  // Halves in whole numbers, so an odd width of 541 gives 270 and the callers' casts back to int
  // lose nothing.
  glm::vec2 Centre() const {
    const ScreenSize s = world->screenSize();
    return {s.width / 2, s.height / 2};
  }

  // Anchors and pivot stay at their defaults; only size and offset are set. The world owns the
  // element, so the returned reference is good only while the object lives.
  RectTransform& UiElement(Transform& parent, glm::vec2 size, glm::vec2 position) {
    GameObject& object = world->CreateObject("Element", &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    return rect;
  }

  Transform& Canvas() {
    GameObject& object = world->CreateObject("Canvas");
    // The qualifier is needed: inside this class the plain name means the method, which hides the
    // component type.
    object.AddComponent<engine::Canvas>();
    object.AddComponent<RectTransform>();
    return object.transform();
  }

  // Members are destroyed in reverse order, so the world and its GL renderer go before the window
  // does. Swapping these two would leave the renderer to clean up after its window had gone. The
  // raw pointers below borrow from the world.
  std::unique_ptr<SdlWindow> window;
  std::unique_ptr<World> world;
  GlSceneRenderer* renderer = nullptr;
  Camera* camera = nullptr;
};

TEST_F(SceneRendererTest, LitCubeInItsMaterialColourOverTheBackground) {
  const FramePixels frame = Frame();
  const unsigned char* middle = frame.At(static_cast<int>(Centre().x), static_cast<int>(Centre().y));
  // Lighting scales the material's colour by an amount not fixed here, so the checks are a minimum
  // brightness and ratios. The material's red is nine times its green and blue; three times is
  // enough to pass.
  EXPECT_GT(middle[0], 80);
  EXPECT_GT(middle[0], middle[1] * 3);
  EXPECT_GT(middle[0], middle[2] * 3);
  EXPECT_TRUE(Near(frame.At(5, 5), kBackground));
}

TEST_F(SceneRendererTest, PictureFollowsTheCamera) {
  const FramePixels before = Frame();
  camera->transform().SetPosition({3, 1, -6});
  const FramePixels after = Frame();
  // Counts pixels whose red or green differs at all between the two pictures; blue is not
  // compared.
  int changed = 0;
  for (std::size_t i = 0; i < before.rgba.size(); i += 4) {
    if (before.rgba[i] != after.rgba[i] || before.rgba[i + 1] != after.rgba[i + 1]) ++changed;
  }
  // Size over 4 is the number of pixels, and a fiftieth of that is 2%. A 540 × 960 picture has
  // 518400 pixels, so more than 10368 must change.
  EXPECT_GT(changed, static_cast<int>(before.rgba.size() / 4 / 50));
  // The cube moved left on the screen: the middle now shows background.
  EXPECT_TRUE(Near(after.At(static_cast<int>(Centre().x) + 60, static_cast<int>(Centre().y)), kBackground));
}

TEST_F(SceneRendererTest, FogHidesTheCubeInEachMode) {
  constexpr Color kFog{0.8f, 0.8f, 0.2f, 1.0f};
  struct Case {
    const char* name;
    FogMode mode;
  };
  for (const Case c : {Case{"linear", FogMode::Linear}, Case{"exponential", FogMode::Exponential},
                       Case{"exponential squared", FogMode::ExponentialSquared}}) {
    SCOPED_TRACE(c.name);
    RenderSettings& fog = world->renderSettings();
    fog.fog = true;
    fog.fogMode = c.mode;
    fog.fogColor = kFog;
    // Everything past a tenth of a unit is fully fogged, in every mode.
    fog.fogStartDistance = 0.0f;
    fog.fogEndDistance = 0.1f;
    // The cube is several units away. At 5 units density times distance is already 250, which
    // leaves practically nothing of its own colour under either exponential mode.
    fog.fogDensity = 50.0f;
    const FramePixels frame = Frame();
    // Full fog hides the shading too, so the match can be held to 4 steps instead of the default
    // 12.
    EXPECT_TRUE(Near(frame.At(static_cast<int>(Centre().x), static_cast<int>(Centre().y)), kFog, 4));
    // Fog applies to the mesh and not to the cleared background, so the corner keeps its colour in
    // each mode.
    EXPECT_TRUE(Near(frame.At(5, 5), kBackground));
  }
  world->renderSettings().fog = false;
  const FramePixels clear = Frame();
  // A wider tolerance makes this negative check stricter: some channel has to be more than 30
  // steps from the fog colour once fog is off.
  EXPECT_FALSE(Near(clear.At(static_cast<int>(Centre().x), static_cast<int>(Centre().y)), kFog, 30));
}

TEST_F(SceneRendererTest, SkyFillsTheBackgroundWithTheSkyboxColour) {
  camera->clearFlags = CameraClearFlags::Skybox;
  world->renderSettings().skybox = std::make_shared<Material>("Sky", Color{0.1f, 0.8f, 0.2f, 1});
  const FramePixels frame = Frame();
  const unsigned char* corner = frame.At(5, 5);
  // Comparing channels leaves room for the sky to vary in brightness. The solid background could
  // not pass, as its green is only about 5 steps above its red.
  EXPECT_GT(corner[1], corner[0] + 40);
  EXPECT_GT(corner[1], corner[2] + 40);
}

TEST_F(SceneRendererTest, ButtonImageAndLabelDrawWhereTheLayoutPutsThem) {
  Transform& canvas = Canvas();
  RectTransform& button = UiElement(canvas, {320, 110}, {0, -250});
  auto& image = button.gameObject().AddComponent<Image>();
  image.sprite = "button";
  image.color = Color{0.2f, 0.9f, 0.3f, 1};
  RectTransform& title = UiElement(canvas, {480, 80}, {0, 300});
  title.gameObject().AddComponent<Label>().text = "QUARRYBEAM";
  RectTransform& coin = UiElement(canvas, {80, 80}, {-200, 0});
  coin.gameObject().AddComponent<Label>().text = "<sprite=2>";

  const FramePixels frame = Frame();
  // The sample points come from the layout's own rectangles, so the test asks whether drawing and
  // layout agree and does not depend on the window's size.
  const Rect buttonRect = button.ScreenRect();
  const unsigned char* face = frame.At(static_cast<int>(buttonRect.Center().x), static_cast<int>(buttonRect.Center().y));
  EXPECT_GT(face[1], face[0] + 60) << "the button's tint";
  EXPECT_GT(CountNotNear(frame, title.ScreenRect(), kBackground), 500) << "the title's glyphs";
  // Outside the button's rounded corners the background shows.
  EXPECT_TRUE(Near(frame.At(static_cast<int>(buttonRect.min.x) + 1, static_cast<int>(buttonRect.min.y) + 1), kBackground));
  // The coin is gold: strong red and green, little blue.
  const unsigned char* gold = frame.At(static_cast<int>(coin.ScreenRect().Center().x) + 8, static_cast<int>(coin.ScreenRect().Center().y) + 8);
  // Read 8 pixels right of and above the label's centre. The bare background has little red, so a
  // coin that was not drawn fails here.
  EXPECT_GT(gold[0], 180);
  EXPECT_GT(gold[1], 120);
  EXPECT_LT(gold[2], 100);
}

TEST_F(SceneRendererTest, HiddenPanelsAndMeshesAreNotDrawn) {
  Transform& canvas = Canvas();
  RectTransform& panel = UiElement(canvas, {200, 200}, {0, -300});
  // White is far from the background in every channel, so even one stray pixel of the panel would
  // be counted.
  panel.gameObject().AddComponent<Image>().color = Color::White();
  panel.gameObject().SetActive(false);
  world->Find("Cube")->SetActive(false);
  const FramePixels frame = Frame();
  EXPECT_EQ(CountNotNear(frame, panel.ScreenRect(), kBackground), 0);
  EXPECT_TRUE(Near(frame.At(static_cast<int>(Centre().x), static_cast<int>(Centre().y)), kBackground));
}

TEST_F(SceneRendererTest, BeamLineAndParticleSprayDrawInTheirColours) {
  world->Find("Cube")->SetActive(false);
  GameObject& beam = world->CreateObject("Beam");
  auto& line = beam.AddComponent<LineRenderer>();
  line.SetPosition(0, {-3, 1.2f, 0});
  line.SetPosition(1, {3, 1.2f, 0});
  line.width = 0.3f;
  line.color = Color{0.1f, 1.0f, 0.1f, 1};

  GameObject& spray = world->CreateObject("Spray");
  spray.transform().SetPosition({0, -1.5f, 0});
  auto& effect = spray.AddComponent<ParticleSystem>();
  effect.color = Color{1.0f, 0.2f, 1.0f, 1};
  effect.loop = true;
  // At 400 a second, a step of 1/60 s emits about six particles, enough to cover the sampled point
  // by the second frame.
  effect.emissionRate = 400.0f;
  // With no speed the particles stay at the emitter, which is where the colour is sampled, and a 5
  // s lifetime easily outlasts two frames.
  effect.startSpeed = 0.0f;
  effect.startLifetime = 5.0f;
  effect.startSizeMin = effect.startSizeMax = 0.8f;
  effect.Play();

  Frame();  // the first frame emits; the second shows particles that have lived a frame
  const FramePixels frame = Frame();
  // Projecting the world point gives the pixel to sample, so the check holds at whatever size the
  // window opens.
  const glm::vec3 beamPoint = camera->WorldToScreenPoint({0, 1.2f, 0}, world->screenSize());
  const unsigned char* green = frame.At(static_cast<int>(beamPoint.x), static_cast<int>(beamPoint.y));
  EXPECT_GT(green[1], green[0] + 80);
  const glm::vec3 sprayPoint = camera->WorldToScreenPoint({0, -1.5f, 0}, world->screenSize());
  const unsigned char* magenta = frame.At(static_cast<int>(sprayPoint.x), static_cast<int>(sprayPoint.y));
  EXPECT_GT(magenta[0], magenta[1] + 60);
  EXPECT_GT(magenta[2], magenta[1] + 60);
}

TEST_F(SceneRendererTest, WorldCanvasReadsTheSameWayFromEitherSide) {
  world->Find("Cube")->SetActive(false);
  GameObject& sign = world->CreateObject("Sign");
  sign.AddComponent<engine::Canvas>().renderMode = RenderMode::WorldSpace;
  // The canvas is 4 units wide, from -2 to 2. The green element, 2 wide and centred on -1, fills
  // -2 to 0 and leaves the right half empty.
  sign.AddComponent<RectTransform>().sizeDelta = {4, 2};
  // Green on the canvas's left half.
  RectTransform& left = UiElement(sign.transform(), {2, 2}, {-1, 0});
  left.gameObject().AddComponent<Image>().color = Color{0.1f, 0.9f, 0.2f, 1};

  struct Case {
    const char* name;
    glm::vec3 lookAt;
  };
  // Its front looks along +z, away from the camera; turned, it faces the camera as the
  // floating money texts do.
  for (const Case c : {Case{"front", {0, 0, 6}}, Case{"turned towards the camera", {0, 0, -6}}}) {
    SCOPED_TRACE(c.name);
    sign.transform().LookAt(c.lookAt, {0, 1, 0});
    const FramePixels frame = Frame();
    // Both points are fixed in the world and do not turn with the sign. Rotation alone would carry
    // the green half to +1.5 when the sign faces the camera; expecting it at -1.5 both times
    // checks that the canvas is not seen mirrored.
    const glm::vec3 leftPoint = camera->WorldToScreenPoint({-1.5f, 0, 0}, world->screenSize());
    const glm::vec3 rightPoint = camera->WorldToScreenPoint({1.5f, 0, 0}, world->screenSize());
    const unsigned char* seenLeft = frame.At(static_cast<int>(leftPoint.x), static_cast<int>(leftPoint.y));
    EXPECT_GT(seenLeft[1], seenLeft[0] + 80);
    EXPECT_TRUE(Near(frame.At(static_cast<int>(rightPoint.x), static_cast<int>(rightPoint.y)), kBackground));
  }
}

// Phones offer OpenGL ES 3.0: every program must build there too, and draw the same picture.
class SceneRendererEsTest : public SceneRendererTest {
 protected:
  // Only the fixture is shared: tests written for the base class are not run again under this one,
  // so the test below covers the programs in a single frame.
  bool OnEs() const override { return true; }
};

TEST_F(SceneRendererEsTest, EveryProgramBuildsAndDraws) {
  std::string logged;
  // Gathers what the console reports from here on, one message to a line, so that a failure can
  // print the whole log.
  world->console().AddSink([&logged](LogType, std::string_view text) { logged += std::string(text) + "\n"; });
  EXPECT_NE(renderer->Measurer(), nullptr) << "the glyph atlas";
  camera->clearFlags = CameraClearFlags::Skybox;
  world->renderSettings().skybox = std::make_shared<Material>("Sky", Color{0.1f, 0.2f, 0.9f, 1});
  auto& line = world->CreateObject("Beam").AddComponent<LineRenderer>();
  line.SetPosition(0, {-3, 1.6f, 0});
  line.SetPosition(1, {3, 1.6f, 0});
  line.width = 0.2f;
  UiElement(Canvas(), {300, 80}, {0, 300}).gameObject().AddComponent<Label>().text = "<sprite=2> 12";

  const FramePixels frame = Frame();
  // Rows count upwards from the bottom, so this is 20 pixels below the centre, still on the cube
  // and well clear of the beam above it.
  const unsigned char* middle = frame.At(static_cast<int>(Centre().x), static_cast<int>(Centre().y) - 20);
  EXPECT_GT(middle[0], middle[2] * 2) << "the red cube";
  const unsigned char* corner = frame.At(5, 5);
  EXPECT_GT(corner[2], corner[0] + 40) << "the blue sky";
  // Leaving off the first letter matches both "Error" and "error".
  EXPECT_EQ(logged.find("rror"), std::string::npos) << logged;
}

}  // namespace
}  // namespace engine
