/*
 * Enters the mine components and the mine kind asset into the type registry, together with two
 * validators. CheckMines takes a whole object tree and compares where mines sit, and which mines a
 * level lists, with what is really there. CheckMineKind takes the numbers of one asset, so a kind
 * shared by many mines is judged once. Both validators only write to the report they are given and
 * change no object.
 */
#include "game/mines/registration.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include <fmt/format.h>

#include "game/economy/upgrade_data.h"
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
  // Covers the enumerators 0 to 7 one by one; a kind added to MineTypes has no text here until it
  // gets its own entry.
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

// Bounds a level keeps, so that its start-up cannot become endless.
constexpr std::size_t kMaxMinesPerLevel = 10000;

// Each mine is listed once by its level and sits in a group, as MineActor::FindGroup reads it.
void CheckMines(std::span<GameObject* const> roots, CheckReport& report) {
  // A mine's own template stands alone; placement matters once a level lists its mines.
  const bool inLevel = !ComponentsUnder<GlobalMineController>(roots).empty();
  for (MineActor* mine : ComponentsUnder<MineActor>(roots)) {
    if (inLevel && !mine->FindGroup()) {
      report.Error(mine->gameObject(), "", "a mine must sit two levels below a MineController");
    }
    // The kind's own values are checked on its asset, once.
    if (!mine->mineDataSO) report.Error(mine->gameObject(), "MineActor.mineDataSO", "missing");
  }
  for (GlobalMineController* global : ComponentsUnder<GlobalMineController>(roots)) {
    if (global->mineActors.size() > kMaxMinesPerLevel) {
      report.Error(global->gameObject(), "GlobalMineController.mineActors",
                   fmt::format("{} mines; a level holds at most {}", global->mineActors.size(), kMaxMinesPerLevel));
      // A list of exactly 10000 passes, while 10001 gives this one error and its entries are not
      // walked, so the two loops below add nothing for that controller.
      continue;
    }
    // Identity is the mine's address. For a list A, B, A the third insert reports false in
    // `second`, so index 2 gets the duplicate error. Empty entries are reported but never enter
    // the set.
    std::unordered_set<const MineActor*> listed;
    for (std::size_t i = 0; i < global->mineActors.size(); ++i) {
      MineActor* mine = global->mineActors[i].Get();
      if (!mine) {
        report.Error(global->gameObject(), fmt::format("GlobalMineController.mineActors[{}]", i), "missing");
      } else if (!listed.insert(mine).second) {
        report.Error(global->gameObject(), fmt::format("GlobalMineController.mineActors[{}]", i),
                     fmt::format("\"{}\" is listed twice", CheckReport::PathOf(mine->gameObject())));
      }
    }
    // The opposite direction: the search starts at the root of the controller's tree, so a mine in
    // a branch beside the controller is also held against the list.
    for (MineActor* mine : global->transform().Root().gameObject().GetComponentsInChildren<MineActor>(true)) {
      if (!listed.contains(mine)) {
        report.Error(global->gameObject(), "GlobalMineController.mineActors",
                     fmt::format("\"{}\" is not listed", CheckReport::PathOf(mine->gameObject())));
      }
    }
  }
}

// A kind's values: money flows from them, so none may make it negative or endless.
void CheckMineKind(const MineDataSO& kind, engine::AssetReport& report) {
  const MineProperty& p = kind.mineProperty;
  // The negated form also rejects NaN, for which every ordered comparison is false; `p.health <=
  // 0` would let it through.
  if (!(p.health > 0)) report.Error("mineProperty.health", "must be above 0");
  if (!(p.idealDamage > 0)) report.Error("mineProperty.idealDamage", "must be above 0");
  // A whole mine at the highest income level still pays a finite amount.
  const float maxEarn = std::numeric_limits<float>::max() / UpgradeData::IncomePerCostFactor.back();
  // NaN ends up in this branch; infinity passes it and is caught by the upper limit. If the last
  // factor were 4, that limit would be a quarter of the largest float, so earn times 4 stays
  // finite.
  if (!(p.earn >= 0)) {
    report.Error("mineProperty.earn", "must be 0 or above");
  } else if (p.earn > maxEarn) {
    report.Error("mineProperty.earn", fmt::format("must be at most {:g}", maxEarn));
  }
}

}  // namespace

void RegisterMineTypes(engine::TypeRegistry& r) {
  // The strings are the names used by scene data, so renaming a C++ class must leave its string as
  // it is.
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
  r.AddAssetRule(&CheckMineKind);
  r.AddCheck(&CheckMines);
}

}  // namespace Game
