/*
 * Joins the non-empty parts of a fault with ": ", leaving no stray separators.
 */
#include "platform/scene/scene_error.h"

namespace engine {

std::string SceneError::Text() const {
  std::string out = file;
  for (const std::string* part : {&object, &field, &message}) {
    if (part->empty()) continue;
    if (!out.empty()) out += ": ";
    out += *part;
  }
  return out;
}

}  // namespace engine
