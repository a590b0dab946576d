/*
 * Builds two full-screen overlays from code: a report of what happened during an absence, and a
 * progress bar. Both start from a root with its own canvas and hang their parts below it, each
 * part getting its rectangle before its image or label. They differ in lifetime: the report is
 * destroyed by its own button, the bar by the destructor of the object that made it. Both keep
 * Refs to what they made, so an overlay that has already gone is simply passed over.
 */
#include "app/away_panel.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "game/common/int_extensions.h"
#include "platform/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace app {

namespace {

// Above every menu of the scene.
constexpr int kSortOrder = 100;
// Width of the fill at full progress; the track is made 16 wider to leave a margin of 8 at each
// end.
constexpr float kBarWidth = 760.0f;

// Adds the rectangle itself, so it is meant for a new object, once. Anchors and pivot keep their
// defaults unless the caller changes them through the returned reference.
engine::RectTransform& Place(engine::GameObject& object, glm::vec2 size, glm::vec2 position) {
  auto& rect = object.AddComponent<engine::RectTransform>();
  rect.sizeDelta = size;
  rect.anchoredPosition = position;
  return rect;
}

// Anchors in opposite corners with no extra size make the rectangle follow its parent, whatever
// the screen's shape.
engine::RectTransform& FullScreen(engine::GameObject& object) {
  auto& rect = object.AddComponent<engine::RectTransform>();
  rect.anchorMin = glm::vec2(0.0f);
  rect.anchorMax = glm::vec2(1.0f);
  rect.sizeDelta = glm::vec2(0.0f);
  return rect;
}

// The root has no parent and brings its own canvas. Sizes and positions in the overlays are in
// units of the 1080 by 1920 reference, not in screen pixels.
engine::GameObject& Overlay(engine::World& world, const char* name) {
  engine::GameObject& root = world.CreateObject(name);
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortOrder = kSortOrder;
  canvas.referenceResolution = {1080.0f, 1920.0f};
  FullScreen(root);
  return root;
}

engine::Image& Fill(engine::GameObject& object, const char* sprite, engine::Color color, bool catchesTaps) {
  auto& image = object.AddComponent<engine::Image>();
  image.sprite = sprite;
  image.color = color;
  image.raycastTarget = catchesTaps;
  return image;
}

// Labels do not take presses. The COLLECT caption is as large as its button, so without this it
// would be hit in place of the button's image.
engine::Label& Text(engine::World& world, engine::GameObject& parent, const std::string& text, float fontSize,
                    engine::Color color, glm::vec2 size, glm::vec2 position) {
  engine::GameObject& object = world.CreateObject("txt", &parent.transform());
  Place(object, size, position);
  auto& label = object.AddComponent<engine::Label>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  label.raycastTarget = false;
  return label;
}

const engine::Color kGold{1.0f, 0.82f, 0.4f, 1.0f};
const engine::Color kWhite{0.94f, 0.95f, 0.97f, 1.0f};
const engine::Color kPanel{0.06f, 0.08f, 0.12f, 0.9f};

}  // namespace

// The returned root belongs to the world and goes away when the player closes the panel, so a
// caller that keeps it longer needs a Ref.
engine::GameObject& ShowAwayPanel(engine::World& world, const AwayReport& report) {
  engine::GameObject& root = Overlay(world, "AwayPanel");
  // The dimmed screen takes the taps meant for the game below.
  engine::GameObject& dim = world.CreateObject("Dim", &root.transform());
  FullScreen(dim);
  Fill(dim, "", {0.0f, 0.0f, 0.0f, 0.55f}, true);

  engine::GameObject& panel = world.CreateObject("pnl_Away", &root.transform());
  Place(panel, {900.0f, 820.0f}, {0.0f, 60.0f});
  Fill(panel, "panel", kPanel, true);
  Text(world, panel, fmt::format("While you were away ({})", AwayText(report.seconds)), 52.0f, kGold, {860.0f, 90.0f},
       {0.0f, 320.0f});
  // The values are owned strings because they are formatted here. No row is left out for a zero:
  // an absence without a win still shows 0.
  const std::pair<const char*, std::string> rows[] = {
      {"Money earned", "+" + Game::IntExtensions::Money(static_cast<float>(report.money))},
      {"Blocks broken", fmt::format("{}", report.minesBroken)},
      {"Layers cleared", fmt::format("{}", report.layersCompleted)},
      {"Levels won", fmt::format("{}", report.levelsWon)},
  };
  // Rows step down by 100 and are 80 high, at y = 190, 90, -10 and -110, which leaves 20 between
  // them. A fifth row would come at -210.
  float y = 190.0f;
  for (const auto& [what, value] : rows) {
    // Measured about their centres, the captions span x from -400 to 20 and the values from 20 to
    // 400, so the columns meet without overlapping.
    Text(world, panel, what, 44.0f, kWhite, {420.0f, 80.0f}, {-190.0f, y});
    Text(world, panel, value, 44.0f, kGold, {380.0f, 80.0f}, {210.0f, y});
    y -= 100.0f;
  }

  // A child of the root, not of the panel, so its position is measured from the middle of the
  // screen and does not follow the panel if that is moved.
  engine::GameObject& close = world.CreateObject("btn_AwayClose", &root.transform());
  Place(close, {380.0f, 130.0f}, {0.0f, -300.0f});
  Fill(close, "button", engine::Color::White(), true);
  auto& button = close.AddComponent<engine::Button>();
  Text(world, close, "COLLECT", 60.0f, {0.11f, 0.13f, 0.19f, 1.0f}, {380.0f, 130.0f}, {0.0f, 0.0f});
  engine::Ref<engine::GameObject> panelRoot(root);
  // The callback holds a Ref instead of a plain pointer, so a press after the root has gone does
  // nothing. Destroying the root takes the dimming, the panel and the button with it.
  button.AddListener(&root, [&world, panelRoot] {
    if (engine::GameObject* shown = panelRoot.Get()) world.Destroy(*shown);
  });
  return root;
}

// The world is kept by reference for the destructor, so it must outlive this object.
CatchUpBar::CatchUpBar(engine::World& world) : _world(world) {
  engine::GameObject& root = Overlay(world, "CatchUpBar");
  _root = root;
  engine::GameObject& dim = world.CreateObject("Dim", &root.transform());
  FullScreen(dim);
  Fill(dim, "", {0.0f, 0.0f, 0.0f, 0.55f}, true);
  Text(world, root, "Catching up...", 56.0f, kGold, {900.0f, 100.0f}, {0.0f, 90.0f});
  engine::GameObject& track = world.CreateObject("Track", &root.transform());
  Place(track, {kBarWidth + 16.0f, 56.0f}, {0.0f, 0.0f});
  // Neither track nor fill takes taps; the dimmed layer over the whole screen already does.
  Fill(track, "", kPanel, false);
  engine::GameObject& fill = world.CreateObject("Fill", &track.transform());
  // Starts with no width, so the bar is empty until Set is called. The offset of 8 counts from the
  // anchor set just below: at full width the fill runs from 8 to 768 in a track of 776.
  engine::RectTransform& rect = Place(fill, {0.0f, 40.0f}, {8.0f, 0.0f});
  // Grows to the right from the track's left edge.
  rect.anchorMin = rect.anchorMax = {0.0f, 0.5f};
  rect.pivot = {0.0f, 0.5f};
  Fill(fill, "", kGold, false);
  _fill = rect;
}

CatchUpBar::~CatchUpBar() {
  // The root may have been destroyed by other means before this; then the Ref is null and nothing
  // is left to do.
  if (engine::GameObject* root = _root.Get()) _world.Destroy(*root);
}

void CatchUpBar::Set(double fraction) {
  if (engine::RectTransform* fill = _fill.Get()) {
    // Only the width changes. A fraction of 0.25 gives 190; values below 0 or above 1 are held at
    // 0 and 760, so the fill cannot leave its track.
    fill->sizeDelta.x = kBarWidth * static_cast<float>(std::clamp(fraction, 0.0, 1.0));
  }
}

}  // namespace app
