#include "game/mines/registration.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/mines/global_mine_controller.h"
#include "game/mines/mine_actor.h"
#include "game/mines/mine_actor_finder.h"
#include "game/mines/mine_builder.h"
#include "game/mines/mine_controller.h"
#include "game/mines/mine_data_manager.h"
#include "game/mines/mine_particle_actor.h"
#include "game/mines/mine_property.h"
#include "game/mines/mine_types.h"
#include "platform/scene/enum_table.h"
#include "shell/game_manager.h"
#include "shell/level_manager.h"

template <>
struct engine::EnumTable<Game::MineTypes> {
  using E = Game::MineTypes;
  static constexpr EnumEntry<E> kEntries[] = {{"Gold", E::Gold},         {"Emerald", E::Emerald}, {"Ruby", E::Ruby},
                                              {"Amethyst", E::Amethyst}, {"Sapphire", E::Sapphire}, {"Epic", E::Epic},
                                              {"Obsidien", E::Obsidien}, {"Visible", E::Visible}};
};

namespace Game {

namespace {

using engine::CheckReport;
using engine::ComponentsUnder;
using engine::GameObject;
using namespace Scripts::Actors::Mine;

// Each mine is listed once by its level and sits in a group, as MineActor::FindGroup reads it.
void CheckMines(std::span<GameObject* const> roots, CheckReport& report) {
  // A mine's own template stands alone; placement matters once a level lists its mines.
  const bool inLevel = !ComponentsUnder<GlobalMineController>(roots).empty();
  for (MineActor* mine : ComponentsUnder<MineActor>(roots)) {
    if (inLevel && !mine->FindGroup()) {
      report.Error(mine->gameObject(), "", "a mine must sit two levels below a MineController");
    }
    const auto* kind = mine->mineDataSO.get();
    if (!kind) {
      report.Error(mine->gameObject(), "MineActor.mineDataSO", "missing");
    } else if (!(kind->mineProperty.health > 0) || !(kind->mineProperty.idealDamage > 0)) {
      report.Error(mine->gameObject(), "MineActor.mineDataSO", "a mine kind needs health and idealDamage above 0");
    }
  }
  for (GlobalMineController* global : ComponentsUnder<GlobalMineController>(roots)) {
    std::vector<MineActor*> listed;
    for (std::size_t i = 0; i < global->mineActors.size(); ++i) {
      MineActor* mine = global->mineActors[i].Get();
      if (!mine) {
        report.Error(global->gameObject(), fmt::format("GlobalMineController.mineActors[{}]", i), "missing");
      } else if (std::find(listed.begin(), listed.end(), mine) != listed.end()) {
        report.Error(global->gameObject(), fmt::format("GlobalMineController.mineActors[{}]", i),
                     fmt::format("\"{}\" is listed twice", CheckReport::PathOf(mine->gameObject())));
      } else {
        listed.push_back(mine);
      }
    }
    for (MineActor* mine : global->transform().Root().gameObject().GetComponentsInChildren<MineActor>(true)) {
      if (std::find(listed.begin(), listed.end(), mine) == listed.end()) {
        report.Error(global->gameObject(), "GlobalMineController.mineActors",
                     fmt::format("\"{}\" is not listed", CheckReport::PathOf(mine->gameObject())));
      }
    }
  }
}

}  // namespace

void RegisterMineTypes(engine::TypeRegistry& r) {
  r.AddComponent<Managers::MineDataManager>("MineDataManager");
  r.AddComponent<GlobalMineController>("GlobalMineController");
  r.AddComponent<MineController>("MineController");
  r.AddComponent<MineActor>("MineActor");
  r.AddComponent<MineActorFinder>("MineActorFinder");
  r.AddComponent<MineBuilder>("MineBuilder");
  r.AddComponent<MineParticleActor>("MineParticleActor");
  r.AddComponent<MineBrokeParticleActor>("MineBrokeParticleActor");
  r.AddComponent<MineCollectedMoneyParticleActor>("MineCollectedMoneyParticleActor");
  r.AddAsset<MineDataSO>("MineDataSO");
  r.AddCheck(&CheckMines);
}

}  // namespace Game
