#pragma once
// A mine kind's parameters, and the data asset that carries them. Several mines share one
// asset; each works on its own copy.

#include "game/mines/mine_types.h"
#include "platform/render/material.h"

namespace Game {

/// Full health, pay-out and hit-effect scale of a kind; in a mine's copy, `health` is what is left.
struct MineProperty {
  MineTypes type = MineTypes::Gold;
  float health = 0.0f;
  /// Money for the whole health, before the income factor.
  float earn = 0.0f;
  /// The damage per hit at which the hit effect reaches full size.
  float idealDamage = 0.0f;
  engine::MaterialPtr material;

  /// A member-wise copy.
  MineProperty Clone() const { return *this; }

  template <class V>
  void EditorFields(V& v) {
    v("type", type);
    v("health", health);
    v("earn", earn);
    v("idealDamage", idealDamage);
    v("material", material);
  }
};

/// The data asset of a kind ("Data/MineData").
struct MineDataSO {
  MineProperty mineProperty;

  template <class V>
  void EditorFields(V& v) {
    v("mineProperty", mineProperty);
  }
};

}  // namespace Game
