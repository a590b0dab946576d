#pragma once
// An axis-aligned rectangle: bottom-left corner and size, y up.

#include <glm/vec2.hpp>

namespace engine {

/// A rectangle given by its bottom-left corner and its size; y grows upwards.
struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};

  glm::vec2 Max() const { return min + size; }
  glm::vec2 Center() const { return min + size * 0.5f; }
  /// Half-open on the top and right edges, so neighbouring rectangles never both contain a point.
  /// An empty or negative size contains nothing.
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
