#include "platform/ui/event_system.h"

#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Records every pointer notification it receives.
class PointerRecorder : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  struct Entry {
    std::string kind;
    PointerEventData data;
  };
  void OnPointerDown(const PointerEventData& d) override { Add("down", d); }
  void OnDrag(const PointerEventData& d) override { Add("drag", d); }
  void OnPointerUp(const PointerEventData& d) override { Add("up", d); }
  std::vector<std::string> Kinds() const {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(e.kind);
    return out;
  }
  std::vector<Entry> entries;

 private:
  void Add(const char* kind, const PointerEventData& d) { entries.push_back({kind, d}); }
};

// Game code at the default order: notes, in its Update, how many presses the recorder had seen.
class UpdateProbe : public Component {
 public:
  PointerRecorder* watched = nullptr;
  std::vector<std::size_t> seen;

 protected:
  void Update() override { seen.push_back(watched->entries.size()); }
};

// A 540 x 960 overlay canvas (scale factor 1, so reference units are pixels) and an event system.
class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    _canvasObject = &world.CreateObject("Canvas");
    canvas = &_canvasObject->AddComponent<Canvas>();
    world.CreateObject("EventSystem").AddComponent<EventSystem>();
    events = world.FindObjectOfType<EventSystem>();
  }

  // An object whose screen rectangle is exactly `screen` inside `parent` (the canvas by default).
  GameObject& Element(const std::string& name, Rect screen, GameObject* parent = nullptr) {
    GameObject& go = world.CreateObject(name, &(parent ? *parent : *_canvasObject).transform());
    auto& rect = go.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0});
    rect.pivot = {0, 0};
    rect.sizeDelta = screen.size;
    const Rect parentRect = parent ? parent->GetComponent<RectTransform>()->ScreenRect() : Rect{};
    rect.anchoredPosition = screen.min - parentRect.min;
    return go;
  }
  GameObject& ImageElement(const std::string& name, Rect screen, GameObject* parent = nullptr) {
    GameObject& go = Element(name, screen, parent);
    go.AddComponent<Image>();
    return go;
  }
  void Frame(bool pressed, glm::vec2 position) {
    world.input().FeedPointer(pressed, position);
    world.Step(1.0f / 60.0f);
  }
  std::vector<std::string> HitNames(glm::vec2 point) const {
    std::vector<std::string> out;
    for (const RaycastResult& r : events->RaycastAll(point)) out.push_back(r.gameObject->Name());
    return out;
  }

  World world;
  Canvas* canvas = nullptr;
  EventSystem* events = nullptr;

 private:
  GameObject* _canvasObject = nullptr;
};

using EventSystemRaycast = UiFixture;

TEST_F(EventSystemRaycast, TopMostFirstAndOnlyLiveRaycastTargets) {
  GameObject& back = ImageElement("back", {{0, 0}, {200, 200}});
  ImageElement("child", {{50, 50}, {100, 100}}, &back);     // drawn after its parent
  Element("label", {{40, 40}, {20, 20}}).AddComponent<Label>().text = "x";  // labels catch the pointer too
  ImageElement("noRaycast", {{0, 0}, {300, 300}}).GetComponent<Image>()->raycastTarget = false;
  ImageElement("inactive", {{0, 0}, {300, 300}}).SetActive(false);
  ImageElement("disabled", {{0, 0}, {300, 300}}).GetComponent<Image>()->SetEnabled(false);

  // Canvases: a higher sort order is hit first, whatever the creation order...
  GameObject& backdropCanvas = world.CreateObject("BackdropCanvas");
  backdropCanvas.AddComponent<Canvas>().sortOrder = -1;
  GameObject& backdrop = world.CreateObject("backdrop", &backdropCanvas.transform());
  backdrop.AddComponent<RectTransform>().sizeDelta = {2000, 2000};
  backdrop.AddComponent<Image>();
  GameObject& popupCanvas = world.CreateObject("PopupCanvas");
  popupCanvas.AddComponent<Canvas>().sortOrder = 5;
  GameObject& popup = world.CreateObject("popup", &popupCanvas.transform());
  auto& popupRect = popup.AddComponent<RectTransform>();
  popupRect.SetAnchors({0, 0});
  popupRect.pivot = {0, 0};
  popupRect.anchoredPosition = {120, 120};
  popup.AddComponent<Image>();
  // ...while a world-space canvas is never hit by screen points.
  GameObject& worldCanvas = world.CreateObject("WorldCanvas");
  worldCanvas.AddComponent<Canvas>().renderMode = RenderMode::WorldSpace;
  worldCanvas.AddComponent<RectTransform>().sizeDelta = {2000, 2000};
  worldCanvas.AddComponent<Image>();

  EXPECT_THAT(HitNames({130, 130}), ElementsAre("popup", "child", "back", "backdrop"));
  EXPECT_THAT(HitNames({45, 45}), ElementsAre("label", "back", "backdrop"));
  backdropCanvas.SetActive(false);
  EXPECT_THAT(HitNames({250, 250}), ElementsAre());

  // A disabled canvas below the root hides its subtree; a disabled root canvas hides all of it.
  popup.AddComponent<Canvas>().SetEnabled(false);
  EXPECT_THAT(HitNames({130, 130}), ElementsAre("child", "back"));
  canvas->SetEnabled(false);
  EXPECT_THAT(HitNames({130, 130}), ElementsAre());
}

using EventSystemPointer = UiFixture;

TEST_F(EventSystemPointer, PressDragAndReleaseGoToThePressedTarget) {
  // The probe is created before the event system, so only the execution order puts it after.
  world.Destroy(events->gameObject());
  auto& probe = world.CreateObject("Probe").AddComponent<UpdateProbe>();
  events = &world.CreateObject("EventSystem").AddComponent<EventSystem>();
  GameObject& joystick = ImageElement("Joystick", {{100, 100}, {200, 200}});
  auto& recorder = joystick.AddComponent<PointerRecorder>();
  probe.watched = &recorder;
  ImageElement("Handle", {{150, 150}, {50, 50}}, &joystick);  // hit first; has no handler of its own
  GameObject& other = ImageElement("Other", {{300, 100}, {200, 200}});
  auto& otherRecorder = other.AddComponent<PointerRecorder>();

  Frame(true, {160, 160});   // press on the handle: its parent handles it
  Frame(true, {160, 160});   // no movement, no drag
  Frame(true, {400, 150});   // dragged over another handler: still the pressed target
  Frame(false, {420, 150});  // released there

  EXPECT_THAT(recorder.Kinds(), ElementsAre("down", "drag", "up"));
  EXPECT_TRUE(otherRecorder.entries.empty());
  EXPECT_THAT(probe.seen, ElementsAre(1u, 1u, 2u, 3u));  // delivered before game code's Update
  const auto& drag = recorder.entries[1].data;
  EXPECT_EQ(drag.position, glm::vec2(400, 150));
  EXPECT_EQ(drag.pressPosition, glm::vec2(160, 160));
  EXPECT_EQ(drag.delta, glm::vec2(240, -10));
  const auto& up = recorder.entries[2].data;
  EXPECT_EQ(up.position, glm::vec2(420, 150));
  EXPECT_EQ(up.pressPosition, glm::vec2(160, 160));
  EXPECT_FALSE(events->IsPressing());

  // A press on nothing, then a drag onto the joystick and a release on it: nothing is delivered.
  recorder.entries.clear();
  Frame(true, {10, 10});
  Frame(true, {150, 150});
  Frame(false, {150, 150});
  EXPECT_TRUE(recorder.entries.empty());
}

TEST_F(EventSystemPointer, DestroyedOrDisabledTargetHearsNothingMore) {
  GameObject& pad = ImageElement("Pad", {{0, 0}, {100, 100}});
  auto& recorder = pad.AddComponent<PointerRecorder>();
  Frame(true, {50, 50});
  recorder.SetEnabled(false);
  Frame(true, {60, 60});
  Frame(false, {60, 60});
  EXPECT_THAT(recorder.Kinds(), ElementsAre("down"));

  recorder.SetEnabled(true);
  Frame(true, {50, 50});
  world.Destroy(pad);
  Frame(true, {60, 60});  // the target is gone: no crash, nothing delivered
  Frame(false, {60, 60});
  EXPECT_FALSE(events->IsPressing());
}

struct ClickCase {
  const char* name;
  glm::vec2 press;
  glm::vec2 release;
  std::function<void(Button& a, Button& b)> duringPress;
  int expectedA;
  int expectedB;
};

using ButtonClick = UiFixture;

TEST_F(ButtonClick, OnlyPressAndReleaseOnTheSameLiveButton) {
  const glm::vec2 onA{50, 50}, alsoOnA{90, 10}, onB{250, 50}, outside{500, 500};
  const auto none = [](Button&, Button&) {};
  const ClickCase cases[] = {
      {"press and release inside", onA, alsoOnA, none, 1, 0},
      {"release outside", onA, outside, none, 0, 0},
      {"press outside, release inside", outside, onA, none, 0, 0},
      {"press on A, release on B", onA, onB, none, 0, 0},
      {"made non-interactable", onA, onA, [](Button& a, Button&) { a.interactable = false; }, 0, 0},
      {"button hidden by the press", onA, onA, [](Button& a, Button&) { a.gameObject().SetActive(false); }, 0, 0},
      {"button disabled", onA, onA, [](Button& a, Button&) { a.SetEnabled(false); }, 0, 0},
  };
  GameObject& a = ImageElement("btn_A", {{0, 0}, {100, 100}});
  GameObject& b = ImageElement("btn_B", {{200, 0}, {100, 100}});
  auto& buttonA = a.AddComponent<Button>();
  auto& buttonB = b.AddComponent<Button>();
  ImageElement("icon", {{40, 40}, {20, 20}}, &a);  // a press on the icon is a press on its button
  int clicksA = 0, clicksB = 0;
  buttonA.AddListener(this, [&] { ++clicksA; });
  buttonB.AddListener(this, [&] { ++clicksB; });

  for (const ClickCase& c : cases) {
    clicksA = clicksB = 0;
    Frame(true, c.press);
    c.duringPress(buttonA, buttonB);
    Frame(false, c.release);
    EXPECT_EQ(clicksA, c.expectedA) << c.name;
    EXPECT_EQ(clicksB, c.expectedB) << c.name;
    a.SetActive(true);
    buttonA.SetEnabled(true);
    buttonA.interactable = true;
  }
}

TEST(ButtonListeners, RemovedByKeyEvenDuringAClick) {
  World world;
  auto& button = world.CreateObject("btn_Play").AddComponent<Button>();
  const int keyA = 0, keyB = 0;
  std::vector<std::string> calls;
  button.AddListener(&keyA, [&] { calls.push_back("menu"); });
  button.AddListener(&keyB, [&] {
    calls.push_back("hud");
    button.RemoveListener(&keyB);  // removing itself while the click runs
  });
  button.AddListener(&keyA, [&] { calls.push_back("menu again"); });

  button.Click();
  button.Click();
  button.RemoveListener(&keyA);
  button.RemoveListener(&calls);  // never added: nothing happens
  button.Click();

  EXPECT_THAT(calls, ElementsAre("menu", "hud", "menu again", "menu", "menu again"));
  EXPECT_EQ(button.ListenerCount(), 0u);
}

}  // namespace
}  // namespace engine
