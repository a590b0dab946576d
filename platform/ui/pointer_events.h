#pragma once
// What the event system tells user-interface components about the primary pointer.

#include <glm/vec2.hpp>

namespace engine {

/// One pointer notification; positions in screen pixels, origin bottom-left.
struct PointerEventData {
  glm::vec2 position{0.0f};
  /// Where the current press began.
  glm::vec2 pressPosition{0.0f};
  /// Movement since the previous frame.
  glm::vec2 delta{0.0f};
};

/// Receives the press when its object (or a child without its own handler) is hit top-most.
class IPointerDownHandler {
 public:
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;

 protected:
  ~IPointerDownHandler() = default;
};

/// Receives each movement of a press that began on it, wherever the pointer now is.
class IDragHandler {
 public:
  virtual void OnDrag(const PointerEventData& eventData) = 0;

 protected:
  ~IDragHandler() = default;
};

/// Receives the release of a press that began on it, wherever the pointer now is.
class IPointerUpHandler {
 public:
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;

 protected:
  ~IPointerUpHandler() = default;
};

}  // namespace engine
