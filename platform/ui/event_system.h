#pragma once
// Turns the primary pointer into user-interface notifications: press, drag, release, click.

#include <vector>

#include <glm/vec2.hpp>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/ui/pointer_events.h"

namespace engine {

class Button;
class Graphic;
class GameObject;

/// One element under a screen point.
struct RaycastResult {
  Graphic* graphic = nullptr;
  GameObject* gameObject = nullptr;
};

/// Reads the primary pointer once per frame, before game code runs. On a press it takes the
/// top-most raycast target under the pointer (RaycastAll) and resolves, from that object up
/// through its parents, the first active enabled IPointerDownHandler, IDragHandler and
/// IPointerUpHandler and the first Button. The press goes to the first; movements while held
/// go to the second, release to the third, wherever the pointer is by then. Releasing inside
/// the pressed button's rectangle clicks it if it is still interactable, active and enabled.
/// One per scene.
class EventSystem : public Component {
 public:
  static constexpr ExecutionOrder kExecutionOrder{-30000};

  /// Raycast targets under `screenPoint`, top-most first: higher root-canvas sort order first,
  /// then (same order) the later-created canvas, then later in the canvas's drawing order
  /// (depth first, children after their parent, in child order). Only active, enabled
  /// Graphics with `raycastTarget` on, with a RectTransform, inside an active, enabled
  /// screen-space root canvas count; a disabled canvas below the root hides its subtree.
  std::vector<RaycastResult> RaycastAll(glm::vec2 screenPoint) const;

  /// True while a press that hit something is held.
  bool IsPressing() const { return _pressing; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  void ClearPress();
  void Press(glm::vec2 position);
  void Drag(glm::vec2 position, glm::vec2 delta);
  void Release(glm::vec2 position, glm::vec2 delta);
  void RaycastInto(glm::vec2 screenPoint, std::vector<RaycastResult>& out) const;

  bool _pressing = false;
  glm::vec2 _pressPosition{0.0f};
  glm::vec2 _lastPosition{0.0f};
  Ref<Component> _downTarget;
  Ref<Component> _dragTarget;
  Ref<Component> _upTarget;
  Ref<Button> _pressedButton;
};

}  // namespace engine
