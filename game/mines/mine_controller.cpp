/*
 * Sorts a group's mines into per-layer lists, takes each one out as it is broken or restored as
 * broken, and reports progress as emptied layers over counted layers. The count is taken one frame
 * after "InitLevel"; layers emptied before it wait for it to be reported. Splash queries use a
 * second, lazily built numbering of the same mines, which removal keeps in step and a new sign-in
 * discards.
 */
#include "game/mines/mine_controller.h"

#include <algorithm>
#include <limits>
#include <string>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "game/common/custom_manager_events.h"
#include "game/mines/mine_actor.h"
#include "platform/console.h"
#include "platform/float_bits.h"
#include "platform/world.h"
#include "shell/level_manager.h"

namespace Game::Scripts::Actors::Mine {

using Game::GlobalVariables::CustomManagerEvents;
using Vellmark::ManagerFramework::Sub;
using Vellmark::Managers::LevelManager;

void MineController::MB_Awake() { GetMines(); }

void MineController::MB_Listen(bool status) {
  if (LevelManager* levels = LevelManager::Instance()) {
    levels->Listen(status, "InitLevel", Sub<&MineController::InitLevel>(this));
  }
}

void MineController::GetMines() {
  for (MineActor* mine : GetComponentsInChildren<MineActor>(true)) SignMineActor(*mine);
}

void MineController::SignMineActor(MineActor& mineActor) {
  _mines[mineActor.parentIndex].emplace_back(mineActor);
  // The numbering mirrors the lists entry for entry, so a mine added later makes it stale; the
  // next splash query measures again.
  _shellsKnown = false;
}

void MineController::InitLevel(const Arguments&) { StartRoutine(CountLayersNextFrame()); }

engine::Routine MineController::CountLayersNextFrame() {
  co_await engine::NextFrame{};
  // Emptied lists stay in the map, so a layer whose mines were all restored as broken before this
  // frame is still counted.
  _totalIndex = static_cast<int>(_mines.size());
  // Layers are numbered 0..n-1; a gap means a mine's parentIndex is wrong.
  int expected = 0;
  // The map iterates in ascending order, so layers 0, 1, 3 report 3 where 2 was expected and still
  // count as 3.
  for (const auto& [layer, mines] : _mines) {
    if (layer != expected) {
      world().console().Error(fmt::format("MineController \"{}\": layer numbers have a gap: layer {} found where {} "
                                          "was expected; layers are counted as {} all the same",
                                          gameObject().Name(), layer, expected, _totalIndex));
      break;
    }
    ++expected;
  }
  if (_index > 0) PushRestoredLayers();
}

bool MineController::RemoveFromLayer(MineActor& mine) {
  auto it = _mines.find(mine.parentIndex);
  if (it == _mines.end()) return false;
  auto& list = it->second;
  auto found = std::find_if(list.begin(), list.end(), [&](const engine::Ref<MineActor>& m) { return m.Get() == &mine; });
  // Only the call that takes the last mine out empties the layer; a repeat counts nothing.
  if (found == list.end()) return false;
  // Must run before the list's own erase, because the offset of `found` also locates the mine's
  // number in the shell. The number is not reused: clearing its flag hides the mine from reaches
  // already stored.
  if (_shellsKnown) {
    for (Shell& shell : _shells) {
      if (shell.layer != it->first) continue;
      const auto at = shell.ids.begin() + (found - list.begin());
      _listed[*at] = false;
      shell.ids.erase(at);
    }
  }
  list.erase(found);
  return list.empty();
}

void MineController::CollectedMine(const Arguments& arguments) {
  auto* mine = arguments.Get<MineActor*>(0);
  // The turret that broke the mine, hiding the member of the same name, which only restored layers
  // use.
  int laserID = arguments.Get<int>(1);
  if (!mine || !RemoveFromLayer(*mine)) return;
  ++_index;
  // The last layer pushes nothing; nor does one emptied before the layers were counted.
  if (_index >= _totalIndex) return;
  // With four layers the first three emptied push 0.25, 0.5 and 0.75.
  Push(CustomManagerEvents::LayerCompleted,
       {static_cast<float>(_index) / static_cast<float>(_totalIndex), laserID});
}

void MineController::RestoredMine(MineActor& mine) {
  if (!RemoveFromLayer(mine)) return;
  ++_index;
  // Before the count, the count itself reports it.
  if (_totalIndex > 0) PushRestoredLayers();
}

void MineController::PushRestoredLayers() {
  if (laserID < 0) return;
  // As far as play would have zoomed: the last layer pushes no step of its own.
  const int steps = std::min(_index, _totalIndex - 1);
  // The share is cumulative. With four layers all restored, min(4, 3) gives 0.75; a group of one
  // layer gives 0 steps and pushes nothing.
  if (steps <= 0) return;
  Push(CustomManagerEvents::LayersRestored, {static_cast<float>(steps) / static_cast<float>(_totalIndex), laserID});
}

void MineController::SetMineMaterials() {
  // Gathered afresh, as at creation, without touching the play lists.
  std::map<int, std::vector<MineActor*>> layers;
  for (MineActor* mine : GetComponentsInChildren<MineActor>(true)) layers[mine->parentIndex].push_back(mine);
  for (const auto& [layer, mines] : layers) {
    if (layer < 0 || static_cast<std::size_t>(layer) >= mineMaterials.size()) {
      world().console().Error(fmt::format("MineController \"{}\": mineMaterials has no entry for layer {}",
                                          gameObject().Name(), layer));
      continue;
    }
    for (MineActor* mine : mines) mine->SetMaterial(mineMaterials[static_cast<std::size_t>(layer)]);
  }
}

std::vector<MineActor*> MineController::LayerMines(int layer) const {
  std::vector<MineActor*> out;
  auto it = _mines.find(layer);
  if (it == _mines.end()) return out;
  for (const auto& mine : it->second) {
    if (MineActor* m = mine.Get()) out.push_back(m);
  }
  return out;
}

std::size_t MineController::ReachHash::operator()(const Reach& r) const {
  std::uint64_t h = (std::uint64_t{r.x} << 32 | r.y) * 0x9E3779B97F4A7C15ull;
  h ^= (std::uint64_t{r.z} << 32 | r.radius) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
  // Folds high bits into the low ones, because the choice among the eight recent slots reads only
  // the lowest three.
  return static_cast<std::size_t>(h ^ (h >> 29));
}

void MineController::MinesWithin(glm::vec3 centre, float radius, const MineActor* except,
                                 std::vector<MineActor*>& out) const {
  out.clear();
  // Has to come before any look-up, since measuring renumbers the mines and clears the stored
  // reaches.
  if (!_shellsKnown) MeasureShells();
  const Reach key{engine::FloatBits(centre.x), engine::FloatBits(centre.y),
                  engine::FloatBits(centre.z), engine::FloatBits(radius)};
  RecentReach& recent = _recentReaches[ReachHash{}(key) % _recentReaches.size()];
  bool fresh = false;
  if (!recent.ids || !(recent.key == key)) {
    // Bounded: a field hit from everywhere at every radius forgets and starts again.
    if (_reaches.size() >= 1 << 14 && !_reaches.contains(key)) ForgetReaches();
    auto [entry, added] = _reaches.try_emplace(key);
    recent = {key, &entry->second};
    // Only a newly added entry is searched for. An existing one may rightly be empty, and testing
    // for emptiness would repeat the search at points that reach nothing.
    fresh = added;
  }
  std::vector<std::uint32_t>& ids = *recent.ids;
  if (fresh) {
    const float limit = radius * radius;
    const float fromCentre = glm::length(centre - _centre);
    // Slack for rounding: a layer is skipped only when it is clearly out of reach.
    const float reach = radius + 1e-3f * (1.0f + fromCentre + radius);
    for (const Shell& shell : _shells) {
      // By the triangle inequality, a mine at distance d from the group's centre is at least
      // |fromCentre - d| from the hit. For a layer spanning 4 to 6 and a hit 10 out with radius 3,
      // 10 - 3.014 = 6.986 exceeds 6, so the layer is skipped.
      if (fromCentre + reach < shell.nearest || fromCentre - reach > shell.farthest) continue;
      for (std::uint32_t id : shell.ids) {
        const glm::vec3 d = _at[id] - centre;
        // A mine exactly at the radius counts; the NaN position of one already gone fails the
        // comparison.
        if (d.x * d.x + d.y * d.y + d.z * d.z <= limit) ids.push_back(id);
      }
    }
  }
  // Filtered on every call, because `except` is not part of the key and mines may have been
  // collected since the numbers were stored.
  for (std::uint32_t id : ids) {
    if (!_listed[id]) continue;
    MineActor* mine = _numbered[id].Get();
    if (mine && mine != except) out.push_back(mine);
  }
}

// Both are cleared together: the recent slots point into the table's entries and would dangle if
// only the table were emptied.
void MineController::ForgetReaches() const {
  _reaches.clear();
  _recentReaches.fill({});
}

void MineController::MeasureShells() const {
  constexpr float kGone = std::numeric_limits<float>::quiet_NaN();
  glm::vec3 sum{0.0f};
  std::size_t count = 0;
  for (const auto& [layer, mines] : _mines) {
    for (const auto& ref : mines) {
      if (const MineActor* mine = ref.Get()) {
        sum += mine->FieldPosition();
        ++count;
      }
    }
  }
  // The average of the live mines' positions; with none left, the origin avoids dividing by zero.
  _centre = count > 0 ? sum / static_cast<float>(count) : glm::vec3{0.0f};
  _shells.clear();
  _at.clear();
  _numbered.clear();
  _listed.clear();
  ForgetReaches();
  for (const auto& [layer, mines] : _mines) {
    Shell& shell = _shells.emplace_back();
    shell.layer = layer;
    // Starting bounds that the first live mine replaces; a layer without one keeps them and is
    // skipped by the reach test.
    shell.nearest = std::numeric_limits<float>::max();
    shell.farthest = -1.0f;
    for (const auto& ref : mines) {
      // The number is the index about to be filled in _at, _numbered and _listed. A mine already
      // gone still takes one, otherwise ids[i] would no longer match list[i].
      shell.ids.push_back(static_cast<std::uint32_t>(_at.size()));
      const MineActor* mine = ref.Get();
      _at.push_back(mine ? mine->FieldPosition() : glm::vec3(kGone));
      _numbered.push_back(ref);
      _listed.push_back(true);
      if (!mine) continue;
      const float d = glm::length(mine->FieldPosition() - _centre);
      shell.nearest = std::min(shell.nearest, d);
      shell.farthest = std::max(shell.farthest, d);
    }
  }
  _shellsKnown = true;
}

}  // namespace Game::Scripts::Actors::Mine
