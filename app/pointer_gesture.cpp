/*
 * Turns a gesture's frame counter into a share of its path and feeds the point there as pointer
 * state, one call per frame.
 */
#include "app/pointer_gesture.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/input.h"

namespace app {

glm::vec2 PointerGesture::At(double t) const {
  if (radius <= 0) return from + (to - from) * static_cast<float>(t);
  if (pressAtCentre && t <= 0) return centre;
  const double angle = t * static_cast<double>(turns) * glm::two_pi<double>() + phase;
  return centre + radius * glm::vec2(static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle)));
}

bool PointerGesture::Feed(engine::Input& input, glm::vec2& last) {
  // Frame 0 presses, frames 1..moves move, the frame after releases where the path ends.
  const bool release = frame > moves;
  // With `moves` 4, frames 1 to 4 give 0.25 to 1; with 0, the press is followed by the release and
  // nothing is divided.
  const double t = frame == 0 ? 0.0 : release ? 1.0 : static_cast<double>(frame) / static_cast<double>(moves);
  last = At(t);
  input.FeedPointer(!release, last);
  ++frame;
  return release;
}

}  // namespace app
