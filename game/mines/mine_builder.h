#pragma once
// Editing aid for laying out mines: templates with a kind, a ring radius and a count.

#include <vector>

#include "game/mines/mine_types.h"
#include "platform/component.h"
#include "platform/prefab.h"

namespace Game::Scripts::Actors::Mine {

/// One kind's template and ring.
struct MineBuilderProperty {
  engine::Prefab prefab;
  MineTypes mineType = MineTypes::Gold;
  float radius = 0.0f;
  int count = 0;

  template <class V>
  void EditorFields(V& v) {
    v("prefab", prefab);
    v("mineType", mineType);
    v("radius", radius);
    v("count", count);
  }
};

/// Holds the layout list; play never calls it.
class MineBuilder : public engine::Component {
 public:
  /// "Properties".
  std::vector<MineBuilderProperty> mineBuilderProperties;

  template <class V>
  void EditorFields(V& v) {
    v("mineBuilderProperties", mineBuilderProperties);
  }

  /// The radius of the first record of `mineType1` minus that of the first of `mineType2`;
  /// a kind with no record counts as radius 0.
  float GetDistanceBetweenMine(MineTypes mineType1, MineTypes mineType2) const;
};

}  // namespace Game::Scripts::Actors::Mine
