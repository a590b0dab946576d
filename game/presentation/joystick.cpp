/*
 * Turns pointer drags into a stick vector and reports it two ways. A press counts as a first drag;
 * a drag scales the pointer's offset, passes it through HandleInput and moves the knob, and a
 * release sets all back to zero. `input` keeps the vector for the polled getters, while the pushed
 * event carries the raw length. Flags set by the game's status events decide whether HandleInput
 * acts.
 */
#include "game/presentation/joystick.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "game/common/custom_manager_events.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"

namespace Game {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::GameManager;

void Joystick::MB_Listen(bool status) {
  if (GameManager* game = GameManager::Instance()) {
    // Init is the one event that clears both flags: after a game-over, a new start alone does not
    // make the stick push again.
    game->Listen(status, "GameStatus_Start", Sub<&Joystick::GameStatus_Start>(this));
    game->Listen(status, "GameStatus_GameOver", Sub<&Joystick::GameStatus_GameOver>(this));
    game->Listen(status, "GameStatus_Init", Sub<&Joystick::GameStatus_Init>(this));
  }
}

void Joystick::MB_Start() {
  handleRange = std::fabs(handleRange);
  deadZone = std::fabs(deadZone);
  baseRect = GetComponent<engine::RectTransform>();
  canvas = GetComponentInParent<engine::Canvas>();
  if (!canvas) {
    world().console().Error("The Joystick is not placed inside a canvas");
  }
  // OnDrag takes the base's pivot as its centre and places the knob by its offset from the middle,
  // so both rectangles are centred here.
  if (auto* b = background.Get()) b->pivot = {0.5f, 0.5f};
  if (auto* h = handle.Get()) {
    h->anchorMin = h->anchorMax = h->pivot = {0.5f, 0.5f};
    h->anchoredPosition = {0.0f, 0.0f};
  }
}

void Joystick::SetHandleRange(float value) { handleRange = std::fabs(value); }
void Joystick::SetDeadZone(float value) { deadZone = std::fabs(value); }

void Joystick::OnPointerDown(const engine::PointerEventData& eventData) {
  _pressed = true;
  if (_isLevelStarted && !_isLevelFinished) OnDrag(eventData);
}

void Joystick::OnDrag(const engine::PointerEventData& eventData) {
  engine::Canvas* c = canvas.Get();
  engine::RectTransform* base = background.Get();
  // Without a canvas there is no scale to read; the start has already said so once.
  if (c == nullptr || base == nullptr) return;
  cam = nullptr;
  if (c->RootCanvas().renderMode == engine::RenderMode::ScreenSpaceCamera) cam = c->RootCanvas().worldCamera;
  // Screen-space canvases lay out in screen pixels, so the pivot's screen point is the
  // base's centre whichever of the two modes draws them.
  const glm::vec2 position = base->PivotScreenPosition();
  const glm::vec2 radius = base->Size() * 0.5f;
  // The pointer is in screen pixels and the radius in canvas units, hence the scale factor: a base
  // 200 wide at scale 2 has a radius of 200 pixels, so a pointer 100 pixels to the right gives x =
  // 0.5.
  input = (eventData.position - position) / (radius * c->ScaleFactor());
  // Dropped before the length is taken, so the other axis does not count: with Horizontal, (0.6,
  // 0.8) has length 0.6, not 1.
  if (axisOptions == AxisOptions::Horizontal) input.y = 0.0f;
  if (axisOptions == AxisOptions::Vertical) input.x = 0.0f;
  const float magnitude = glm::length(input);
  const glm::vec2 normalised = magnitude > 0.00001f ? input / magnitude : glm::vec2(0.0f);
  HandleInput(magnitude, normalised, radius, cam.Get());
  if (auto* h = handle.Get()) h->anchoredPosition = input * radius * handleRange;
}

void Joystick::HandleInput(float magnitude, glm::vec2 normalised, glm::vec2, engine::Camera*) {
  if (!_isLevelStarted || _isLevelFinished) return;
  if (magnitude > deadZone) {
    // Only `input` is limited: a drag to (1.5, 0) leaves it at (1, 0), yet 1.5 is pushed.
    if (magnitude > 1.0f) input = normalised;
  } else {
    input = {0.0f, 0.0f};
  }
  // The raw values go out, dead zone or not: the turret's turning reads them.
  PushValue(normalised, magnitude);
}

void Joystick::OnPointerUp(const engine::PointerEventData&) {
  _pressed = false;
  input = {0.0f, 0.0f};
  if (auto* h = handle.Get()) h->anchoredPosition = {0.0f, 0.0f};
  // Not gated by the game status, so a release after the game-over still sends listeners a zero.
  PushValue({0.0f, 0.0f}, 0.0f);
}

void Joystick::PushValue(glm::vec2 normalised, float magnitude) {
  if (!Manager()) return;
  Push(CustomManagerEvents::SendJoystickValue, {glm::vec3(normalised.x, 0.0f, normalised.y), magnitude});
}

float Joystick::Horizontal() const { return snapX ? SnapFloat(input.x, true) : input.x; }
float Joystick::Vertical() const { return snapY ? SnapFloat(input.y, false) : input.y; }

float Joystick::SnapFloat(float value, bool horizontal) const {
  if (value == 0.0f) return 0.0f;
  const float sign = value > 0.0f ? 1.0f : -1.0f;
  if (axisOptions != AxisOptions::Both) return sign;
  const float root = std::sqrt(glm::dot(input, input));
  float angle = 0.0f;
  // Rounding can push the quotient just past 1, where acos would give NaN, so it is clamped.
  if (root >= 1e-15f) angle = glm::degrees(std::acos(std::clamp(input.y / root, -1.0f, 1.0f)));
  if (horizontal) return angle < 22.5f || angle > 157.5f ? 0.0f : sign;
  return angle > 67.5f && angle < 112.5f ? 0.0f : sign;
}

glm::vec2 Joystick::ScreenPointToAnchoredPosition(glm::vec2 screenPosition) const {
  const engine::RectTransform* rect = baseRect.Get();
  const engine::RectTransform* base = background.Get();
  if (rect == nullptr || base == nullptr) return {0.0f, 0.0f};
  const std::optional<glm::vec2> local = rect->ScreenToLocalPoint(screenPosition);
  if (!local) return {0.0f, 0.0f};
  // Shifts the origin from the pivot to the base's anchor: in a 200 by 100 rectangle with pivot
  // (0.5, 0.5) and anchorMax (0, 0), local (0, 0) becomes (100, 50).
  return *local - base->anchorMax * rect->Size() + rect->pivot * rect->Size();
}

}  // namespace Game
