/*
 * Finds the graphics under the pointer and turns pointer input into down, drag, up and click
 * calls. Update runs a small state machine: Press raycasts once and stores its targets, Drag and
 * Release use those stored targets without a new raycast, and ClearPress ends the press. Targets
 * are held as refs and checked again before each call, since handlers may change the tree in
 * between.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <cstdint>

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

// One hit with its sort keys. drawIndex restarts at 0 for each root canvas, so it is comparable
// only between hits with the same canvasId.
struct Candidate {
  RaycastResult result;
  int sortOrder;
  std::uint64_t canvasId;
  int drawIndex;
};

// Depth first in child order: the order of drawing, so a later index lies on top.
void Collect(const GameObject& object, glm::vec2 point, int sortOrder, std::uint64_t canvasId, int& drawIndex,
             bool isRoot, std::vector<Candidate>& out) {
  if (!object.ActiveInHierarchy()) return;
  // A disabled nested canvas hides its whole subtree. The root skips this test because it comes
  // from the registry of enabled canvases.
  if (!isRoot) {
    if (const auto* nested = object.GetComponent<Canvas>(); nested && !nested->enabled()) return;
  }
  const auto* rect = object.GetComponent<RectTransform>();
  for (const auto& component : object.Components()) {
    auto* graphic = dynamic_cast<Graphic*>(component.get());
    if (!graphic) continue;
    // Counted before the filters, so graphics that cannot be hit still take their place in the
    // drawing order.
    const int index = drawIndex++;
    if (!rect || !graphic->raycastTarget || !graphic->enabled()) continue;
    if (!rect->ContainsScreenPoint(point)) continue;
    out.push_back({{graphic, &graphic->gameObject()}, sortOrder, canvasId, index});
  }
  // Children are tested even when the point lies outside this object's rectangle, since they may
  // extend beyond it.
  for (const Transform* child : object.transform().Children()) {
    Collect(child->gameObject(), point, sortOrder, canvasId, drawIndex, false, out);
  }
}

// The first active, enabled component of type T on `object` or its parents.
template <class T>
Component* FindInParents(GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->Parent()) {
    for (const auto& component : t->gameObject().Components()) {
      if (dynamic_cast<T*>(component.get()) && component->IsActiveAndEnabled()) return component.get();
    }
  }
  return nullptr;
}

// Checks again at the time of the call: a target destroyed, deactivated or disabled since the
// press gives null and gets no event.
template <class T>
T* Live(const Ref<Component>& target) {
  Component* c = target.Get();
  return c && c->IsActiveAndEnabled() ? dynamic_cast<T*>(c) : nullptr;
}

}  // namespace

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screenPoint) const {
  std::vector<RaycastResult> out;
  RaycastInto(screenPoint, out);
  return out;
}

void EventSystem::RaycastInto(glm::vec2 screenPoint, std::vector<RaycastResult>& out) const {
  out.clear();
  std::vector<Candidate> candidates;
  const auto* canvases = world().FindService<EnabledRegistry<Canvas>>();
  // The sort below orders the hits fully, so the registry's order does not matter.
  for (const Canvas* canvas : canvases ? canvases->Items() : std::vector<Canvas*>{}) {
    // The mode first: every block's label has a world-space canvas, and the parent walk is long.
    if (canvas->renderMode == RenderMode::WorldSpace || canvas->ParentCanvas()) continue;
    int drawIndex = 0;
    Collect(canvas->gameObject(), screenPoint, canvas->sortOrder, canvas->InstanceId(), drawIndex, true, candidates);
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.sortOrder != b.sortOrder) return a.sortOrder > b.sortOrder;
    // The id breaks ties between canvases of equal order, keeping each canvas's hits together
    // instead of interleaving them by drawIndex.
    if (a.canvasId != b.canvasId) return a.canvasId > b.canvasId;
    return a.drawIndex > b.drawIndex;
  });
  out.reserve(candidates.size());
  for (const Candidate& c : candidates) out.push_back(c.result);
}

void EventSystem::Update() {
  const Input& input = world().input();
  const glm::vec2 position = input.PointerPosition();
  const glm::vec2 delta = position - _lastPosition;
  if (input.PointerDown()) {
    Press(position);
  } else if (input.PointerHeld() && _pressing && delta != glm::vec2(0.0f)) {
    Drag(position, delta);
  } else if (input.PointerUp() && _pressing) {
    Release(position, delta);
  }
  // Stored every frame, pressed or not, so a drag's delta covers only the movement since the
  // previous update.
  _lastPosition = position;
}

// A press in progress is dropped without a release when the system is disabled.
void EventSystem::OnDisable() { ClearPress(); }

void EventSystem::ClearPress() {
  _pressing = false;
  _downTarget.Reset();
  _dragTarget.Reset();
  _upTarget.Reset();
  _pressedButton.Reset();
}

void EventSystem::Press(glm::vec2 position) {
  ClearPress();
  std::vector<RaycastResult> hits;
  RaycastInto(position, hits);
  // With no hit, _pressing stays false, and Update ignores holding and releasing until the next
  // press.
  if (hits.empty()) return;
  // Only the topmost graphic counts. Handlers are sought on it and its parents, so it blocks
  // whatever lies beneath, even if it handles nothing itself.
  GameObject& hit = *hits.front().gameObject;
  _pressing = true;
  _pressPosition = position;
  // Resolved now, before any handler runs, so a handler that rearranges the tree cannot
  // redirect the rest of this press.
  _downTarget = FindInParents<IPointerDownHandler>(hit);
  _dragTarget = FindInParents<IDragHandler>(hit);
  _upTarget = FindInParents<IPointerUpHandler>(hit);
  // The cast is sound because the search returns only components that passed a dynamic_cast to
  // Button; null stays null.
  _pressedButton = static_cast<Button*>(FindInParents<Button>(hit));
  if (auto* handler = Live<IPointerDownHandler>(_downTarget)) {
    handler->OnPointerDown({position, _pressPosition, glm::vec2(0.0f)});
  }
}

void EventSystem::Drag(glm::vec2 position, glm::vec2 delta) {
  if (auto* handler = Live<IDragHandler>(_dragTarget)) handler->OnDrag({position, _pressPosition, delta});
}

void EventSystem::Release(glm::vec2 position, glm::vec2 delta) {
  const PointerEventData data{position, _pressPosition, delta};
  // Copied before ClearPress empties the members. The press is thus already over when OnPointerUp
  // runs, and a handler that disables this system cannot lose the pending click.
  Ref<Button> button = _pressedButton;
  Ref<Component> upTarget = _upTarget;
  ClearPress();
  if (auto* handler = Live<IPointerUpHandler>(upTarget)) handler->OnPointerUp(data);
  Button* pressed = button.Get();
  // Read after OnPointerUp, which may have destroyed or disabled the button.
  if (!pressed || !pressed->interactable || !pressed->IsActiveAndEnabled()) return;
  const auto* rect = pressed->GetComponent<RectTransform>();
  // Tests the button's own rectangle, not a new raycast: sliding off and back still clicks, while
  // releasing outside does not.
  if (rect && rect->ContainsScreenPoint(position)) pressed->Click();
}

}  // namespace engine
