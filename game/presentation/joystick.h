#pragma once
// The on-screen joystick: a base with a knob on the game's canvas. Drags become an input of
// length at most 1 while the game runs, offered as `Direction` and pushed as
// "SendJoystickValue" on the level manager's bus.

#include <glm/vec2.hpp>

#include "framework/actor.h"
#include "shell/level_manager.h"
#include "platform/ref.h"
#include "platform/ui/pointer_events.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
}  // namespace engine

namespace Game {

/// Which axes of the drag the joystick keeps.
enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };

/// A fixed-base joystick; it takes presses only between the game's start and its game-over.
class Joystick : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager>,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler {
 public:
  /// How far the handle travels, as a fraction of the base's radius.
  float handleRange = 1.0f;
  /// Input length at or below which the input counts as zero.
  float deadZone = 0.0f;
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false;
  bool snapY = false;
  engine::Ref<engine::RectTransform> background;
  engine::Ref<engine::RectTransform> handle;

  template <class V>
  void EditorFields(V& v) {
    v("handleRange", handleRange);
    v("deadZone", deadZone);
    v("axisOptions", axisOptions);
    v("snapX", snapX);
    v("snapY", snapY);
    v("background", background);
    v("handle", handle);
  }

  /// `input.x`, snapped to -1, 0 or 1 with `snapX`.
  float Horizontal() const;
  /// `input.y`, snapped to -1, 0 or 1 with `snapY`.
  float Vertical() const;
  /// (Horizontal, Vertical); read by the combo detector every frame.
  glm::vec2 Direction() const { return {Horizontal(), Vertical()}; }
  float HandleRange() const { return handleRange; }
  /// Stores the absolute value.
  void SetHandleRange(float value);
  float DeadZone() const { return deadZone; }
  /// Stores the absolute value.
  void SetDeadZone(float value);
  void SetAxisOptions(AxisOptions value) { axisOptions = value; }
  bool SnapX() const { return snapX; }
  void SetSnapX(bool value) { snapX = value; }
  bool SnapY() const { return snapY; }
  void SetSnapY(bool value) { snapY = value; }
  bool isLevelStarted() const { return _isLevelStarted; }
  bool isLevelFinished() const { return _isLevelFinished; }
  /// True from a press on the joystick until its release, whatever the game status.
  bool IsPressed() const { return _pressed; }

  void OnPointerDown(const engine::PointerEventData& eventData) override;
  void OnDrag(const engine::PointerEventData& eventData) override;
  void OnPointerUp(const engine::PointerEventData& eventData) override;

 protected:
  using Arguments = Vellmark::ManagerFramework::Arguments;

  void MB_Listen(bool status) override;
  void MB_Start() override;
  /// Clamps to the unit circle, applies the dead zone and pushes the raw values.
  virtual void HandleInput(float magnitude, glm::vec2 normalised, glm::vec2 radius, engine::Camera* cam);
  /// The anchored position inside the joystick's own rectangle under a screen point.
  glm::vec2 ScreenPointToAnchoredPosition(glm::vec2 screenPosition) const;

  engine::Ref<engine::RectTransform> baseRect;
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::Camera> cam;
  glm::vec2 input{0.0f};

 private:
  void GameStatus_Start(const Arguments&) { _isLevelStarted = true; }
  void GameStatus_GameOver(const Arguments&) { _isLevelFinished = true; }
  void GameStatus_Init(const Arguments&) {
    _isLevelStarted = false;
    _isLevelFinished = false;
  }
  float SnapFloat(float value, bool horizontal) const;
  void PushValue(glm::vec2 normalised, float magnitude);

  bool _isLevelStarted = false;
  bool _isLevelFinished = false;
  bool _pressed = false;
};

/// A joystick whose base stays where the layout places it.
class FixedJoystick : public Joystick {};

}  // namespace Game
