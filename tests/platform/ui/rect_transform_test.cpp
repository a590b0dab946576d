/*
 * Checks the arithmetic that carries UI rectangles from reference units to screen pixels and back.
 * A Canvas derives one scale factor from the screen size, and RectTransform places a child inside
 * its parent from anchors, pivot, size delta and anchored position. The tests set these public
 * fields, then read the computed rectangles, so a result has to follow the current field values.
 * The conversion test adds a scaled parent and ends with a scale of zero.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>
#include <string>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/world.h"

namespace engine {
namespace {

constexpr float kEps = 1e-3f;

// Compares the two components separately with an absolute tolerance; `what` identifies the table
// row when one fails.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, kEps) << what;
  EXPECT_NEAR(actual.y, expected.y, kEps) << what;
}

struct ScaleCase {
  ScreenSize screen;
  // Weight of the height ratio: 0 follows the width alone, 1 the height alone.
  float match;
  float expectedScale;
};

// The reference size is 540 x 960. On 1080 x 960 the ratios are 2 and 1, so a match of 0.5 gives
// 2^0.5 x 1^0.5, about 1.414, where a plain average would give 1.5.
TEST(CanvasScale, BlendsWidthAndHeightRatiosInLogSpace) {
  const ScaleCase cases[] = {
      {{540, 960}, 0.5f, 1.0f},
      {{1080, 1920}, 0.5f, 2.0f},
      {{1080, 960}, 0.5f, std::sqrt(2.0f)},  // wide screen: halfway between x2 and x1 in log space
      {{1080, 960}, 0.0f, 2.0f},
      {{1080, 960}, 1.0f, 1.0f},
      {{0, 0}, 0.5f, std::sqrt((1.0f / 540.0f) * (1.0f / 960.0f))},  // no size: finite, not NaN
  };
  for (const ScaleCase& c : cases) {
    World world;
    auto& canvas = world.CreateObject("Canvas").AddComponent<Canvas>();
    world.SetScreenSize(c.screen);
    canvas.matchWidthOrHeight = c.match;
    const std::string what = std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height);
    EXPECT_NEAR(canvas.ScaleFactor(), c.expectedScale, 1e-5f) << what;
    // The row without a screen size checks the scale alone. For the others, the canvas size is the
    // screen in reference units: 1080 x 960 at scale 2 is 540 x 480.
    if (c.screen.width > 0) {
      ExpectNear(canvas.Size(), glm::vec2(c.screen.width, c.screen.height) / c.expectedScale, what);
    }
    // A canvas nested in another scales with its root.
    auto& nested = world.CreateObject("Nested", &canvas.transform()).AddComponent<Canvas>();
    EXPECT_FLOAT_EQ(nested.ScaleFactor(), canvas.ScaleFactor()) << what;
  }
}

struct LayoutCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  // In reference units, measured from the parent's bottom-left corner whatever the parent's pivot
  // is.
  Rect expectedInParent;
};

// Parent: 200 x 100 reference units with its bottom-left at (100, 200) on a 1080 x 1920 screen
// (scale factor 2), so every child's screen rectangle is (200, 400) + 2 x its rectangle in the parent.
TEST(RectTransformLayout, PlacesChildFromAnchorsPivotAndOffsets) {
  // Size is the anchor span plus sizeDelta, and the pivot sits at its own fraction of that span
  // plus anchoredPosition. In the last row the width is 200 - 40 = 160 and the pivot lies at x =
  // 200, the right edge, so the left edge is at 200 - 160 = 40.
  const LayoutCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 20}, {0, 0}, {{75, 40}, {50, 20}}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {{10, 5}, {180, 90}}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {40, 30}, {-5, -5}, {{155, 65}, {40, 30}}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 10}, {{0, 10}, {200, 30}}},
      {"pivot bottom-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {10, 0}, {{110, 50}, {50, 20}}},
      {"pivot moves a stretched rect", {0, 0}, {1, 1}, {1, 0}, {-40, 0}, {0, 0}, {{40, 0}, {160, 100}}},
  };
  World world;
  GameObject& root = world.CreateObject("Canvas");
  root.AddComponent<Canvas>();
  world.SetScreenSize({1080, 1920});
  GameObject& panelObject = world.CreateObject("Panel", &root.transform());
  auto& panel = panelObject.AddComponent<RectTransform>();
  panel.SetAnchors({0, 0});
  panel.sizeDelta = {200, 100};
  panel.anchoredPosition = {200, 250};  // centre pivot: children must measure from its corner
  ASSERT_EQ(panel.ScreenRect(), (Rect{{200, 400}, {400, 200}}));

  for (const LayoutCase& c : cases) {
    GameObject& object = world.CreateObject(c.name, &panelObject.transform());
    auto& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = c.anchorMin;
    rect.anchorMax = c.anchorMax;
    rect.pivot = c.pivot;
    rect.sizeDelta = c.sizeDelta;
    rect.anchoredPosition = c.anchoredPosition;

    const Rect inParent = rect.RectInParent();
    ExpectNear(inParent.min, c.expectedInParent.min, c.name);
    ExpectNear(inParent.size, c.expectedInParent.size, c.name);
    const Rect screen = rect.ScreenRect();
    ExpectNear(screen.min, glm::vec2(200, 400) + 2.0f * c.expectedInParent.min, c.name);
    ExpectNear(screen.size, 2.0f * c.expectedInParent.size, c.name);
    // The pivot's screen position must agree with the same fraction taken across the screen
    // rectangle.
    ExpectNear(rect.PivotScreenPosition(), screen.min + c.pivot * screen.size, c.name);
  }
}

TEST(RectTransformLayout, HiddenPanelKeepsItsLayout) {
  World world;
  GameObject& root = world.CreateObject("Canvas");
  root.AddComponent<Canvas>();
  GameObject& menu = world.CreateObject("menu_Home", &root.transform());
  auto& menuRect = menu.AddComponent<RectTransform>();
  menuRect.anchorMin = {0, 0};
  menuRect.anchorMax = {1, 1};
  menuRect.sizeDelta = {0, 0};
  GameObject& button = world.CreateObject("btn_Play", &menu.transform());
  auto& rect = button.AddComponent<RectTransform>();
  rect.sizeDelta = {200, 80};

  // Layout has to be readable while the menu is inactive. The button is centred at (270, 480) on
  // the default 540 x 960 screen, so its corner is (270 - 100, 480 - 40).
  menu.SetActive(false);
  EXPECT_EQ(rect.ScreenRect(), (Rect{{170, 440}, {200, 80}}));
}

// Scale factor 2, a parent scaled (0.5, 2) and an off-centre pivot: conversions must agree.
TEST(RectTransformConversion, ScreenAndLocalRoundTrip) {
  World world;
  GameObject& root = world.CreateObject("Canvas");
  root.AddComponent<Canvas>();
  world.SetScreenSize({1080, 1920});
  GameObject& parentObject = world.CreateObject("Parent", &root.transform());
  parentObject.AddComponent<RectTransform>().anchoredPosition = {30, -40};
  parentObject.transform().SetLocalScale({0.5f, 2.0f, 1.0f});
  GameObject& object = world.CreateObject("Knob", &parentObject.transform());
  auto& rect = object.AddComponent<RectTransform>();
  rect.pivot = {0.25f, 0.75f};
  rect.sizeDelta = {80, 40};
  rect.anchoredPosition = {10, 5};

  // Pivot: screen centre + 2 x ((30, -40) + (0.5, 2) x (10, 5)).
  ExpectNear(rect.PivotScreenPosition(), glm::vec2(540, 960) + 2.0f * glm::vec2(35, -30), "pivot");
  // Local points are measured from the pivot, so (0, 0) is the pivot itself. The last point has
  // uneven fractions, which would expose rounding to whole units.
  for (const glm::vec2 local : {glm::vec2(0, 0), glm::vec2(-20, -30), glm::vec2(60, 10), glm::vec2(-3.5f, 7.25f)}) {
    const glm::vec2 screen = rect.LocalToScreenPoint(local);
    const auto back = rect.ScreenToLocalPoint(screen);
    ASSERT_TRUE(back.has_value());
    ExpectNear(*back, local, "round trip");
  }
  const Rect local = rect.LocalRect();
  // The corner lies at minus pivot times size: -(0.25 x 80, 0.75 x 40). The parent's scale does
  // not enter into local units.
  ExpectNear(local.min, {-20, -30}, "local rect");
  const Rect screen = rect.ScreenRect();
  ExpectNear(screen.size, {80.0f * 0.5f * 2.0f, 40.0f * 2.0f * 2.0f}, "screen size");
  EXPECT_TRUE(rect.ContainsScreenPoint(screen.Center()));
  EXPECT_TRUE(rect.ContainsScreenPoint(screen.min));
  // Containment is half-open: the minimum corner is inside and the maximum corner is outside.
  EXPECT_FALSE(rect.ContainsScreenPoint(screen.Max()));
  EXPECT_FALSE(rect.ContainsScreenPoint(screen.min - glm::vec2(0.01f, 0)));

  // Collapsed to zero scale (a closed holder): nothing to convert into and nothing to hit.
  parentObject.transform().SetLocalScale({0, 0, 0});
  // A zero scale has no inverse, so the conversion reports an empty optional instead of dividing
  // by zero. `screen` still holds the rectangle from before the collapse.
  EXPECT_FALSE(rect.ScreenToLocalPoint(screen.Center()).has_value());
  EXPECT_FALSE(rect.ContainsScreenPoint(rect.PivotScreenPosition()));
}

}  // namespace
}  // namespace engine
