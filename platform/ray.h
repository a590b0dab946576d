#pragma once
// A half-line in world space, and the one through a pixel of the screen: cameras make them
// and ray casts take them, so neither layer needs the other.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/screen_size.h"

namespace engine {

/// `direction` has unit length.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

/// The ray through `pixel` (origin bottom-left) of `screen` for a view whose world-to-clip
/// matrix is `viewProjection`, starting on its near plane.
Ray ScreenPointToRay(const glm::mat4& viewProjection, glm::vec2 pixel, ScreenSize screen);

}  // namespace engine
