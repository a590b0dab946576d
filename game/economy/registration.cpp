/*
 * Registers the economy's data manager for scene data as "DataManager".
 */
#include "game/economy/registration.h"

#include "game/economy/data_manager.h"

namespace Game {

void RegisterEconomyTypes(engine::TypeRegistry& r) {
  r.AddComponent<Managers::DataManager>("DataManager");
}

}  // namespace Game
