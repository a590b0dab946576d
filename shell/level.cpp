/*
 * Instantiates a level's prefab; glm's quaternion constructor takes w first, so 1, 0, 0, 0 is no
 * rotation.
 */
#include "shell/level.h"

#include "platform/world.h"

namespace Vellmark::Managers {

engine::GameObject& Level::InitializeLevel(engine::World& world) const {
  return world.Instantiate(prefab_Level, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr);
}

}  // namespace Vellmark::Managers
