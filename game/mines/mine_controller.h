#pragma once
// One group of mines in layers. Counts its layers one frame after "InitLevel" and, each time
// a layer is emptied (but not the last), pushes "LayerCompleted" with how far it has come.
// Layers emptied in an earlier launch push "LayersRestored" instead, for its turret's camera.

#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>

#include <glm/vec3.hpp>
#include <vector>

#include "framework/actor.h"
#include "platform/ref.h"
#include "platform/render/material.h"
#include "platform/routine.h"

namespace Vellmark::Managers {
class LevelManager;
}

namespace Game::Scripts::Actors::Mine {

class MineActor;

/// A group; its mines sit two levels below it.
class MineController : public Vellmark::ManagerFramework::Actor<Vellmark::Managers::LevelManager> {
 public:
  /// Material of each layer, by layer number.
  std::vector<engine::MaterialPtr> mineMaterials;
  /// The turret above this group, whose camera its restored layers zoom; -1 for none.
  int laserID = -1;

  template <class V>
  void EditorFields(V& v) {
    v("mineMaterials", mineMaterials);
    v("laserID", laserID);
  }

  /// A mine of this group broke: [MineActor*, laserID]. Removes it from its layer and
  /// reports the layer when that emptied it.
  void CollectedMine(const Vellmark::ManagerFramework::Arguments& arguments);
  /// A mine restored as broken at start leaves its layer; a layer it empties counts as
  /// emptied without an event, so the layers cleared afterwards keep their true ratios.
  void RestoredMine(MineActor& mine);
  /// Gives every mine of layer k the material `mineMaterials[k]`.
  void SetMineMaterials();

  /// Layers counted one frame after "InitLevel"; 0 before.
  int TotalLayers() const { return _totalIndex; }
  /// Layers emptied in this run.
  int EmptiedLayers() const { return _index; }
  /// The mines of `layer` not yet collected in this run.
  std::vector<MineActor*> LayerMines(int layer) const;
  /// Replaces `out` with the group's mines not yet collected, other than `except`, whose
  /// centre lies within `radius` of `centre`.
  void MinesWithin(glm::vec3 centre, float radius, const MineActor* except, std::vector<MineActor*>& out) const;

 protected:
  void MB_Awake() override;
  void MB_Listen(bool status) override;

 private:
  using Arguments = Vellmark::ManagerFramework::Arguments;
  void InitLevel(const Arguments& arguments);
  engine::Routine CountLayersNextFrame();
  void GetMines();
  void SignMineActor(MineActor& mineActor);
  /// Takes `mine` out of its layer; true when that emptied the layer.
  bool RemoveFromLayer(MineActor& mine);
  void PushRestoredLayers();

  // Lists stay in the map once empty: the layer count is the number of lists.
  std::map<int, std::vector<engine::Ref<MineActor>>> _mines;
  // How far each layer's mines lie from the group's centre, so a splash skips layers it
  // cannot reach. Lists only shrink, so bounds taken once stay true until a mine signs in.
  // Each mine of the lists then gets a number, in layer and list order, for the splash's
  // own records below.
  struct Shell {
    int layer = 0;
    float nearest = 0.0f;
    float farthest = 0.0f;
    std::vector<std::uint32_t> ids;  // ids[i] is the number of the layer's list[i]
  };
  void MeasureShells() const;
  mutable std::vector<Shell> _shells;  // in layer order
  mutable std::vector<glm::vec3> _at;  // by number: where it stands; NaN for one already gone
  mutable std::vector<engine::Ref<MineActor>> _numbered;
  mutable std::vector<bool> _listed;  // by number: still in its layer's list
  mutable glm::vec3 _centre{0.0f};
  mutable bool _shellsKnown = false;
  // A splash around the same point with the same radius reaches the same mines, less those
  // collected since: the numbers found are kept by point and radius, in order.
  struct Reach {
    std::uint32_t x, y, z, radius;  // the floats' bits
    bool operator==(const Reach&) const = default;
  };
  struct ReachHash {
    std::size_t operator()(const Reach& r) const;
  };
  mutable std::unordered_map<Reach, std::vector<std::uint32_t>, ReachHash> _reaches;
  // The entries last found, by hash: a turret hits one block again and again, and the table's
  // own look-up divides by its bucket count. Entries stay put until the table is cleared.
  struct RecentReach {
    Reach key{};
    std::vector<std::uint32_t>* ids = nullptr;
  };
  mutable std::array<RecentReach, 8> _recentReaches{};
  void ForgetReaches() const;
  int _totalIndex = 0;
  int _index = 0;
};

}  // namespace Game::Scripts::Actors::Mine
