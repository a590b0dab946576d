#pragma once
// A turret's tuning: the record of a laser data asset, copied into each unit.

#include "platform/physics/raycast.h"

namespace Game {

/// Plain, copyable tuning record.
struct LaserProperty {
  // Attack
  int attackPower = 100;
  /// Base seconds between shots.
  float perAttackDuration = 0.3f;
  /// Kept for the scene; no rule of play reads the three detection fields.
  engine::LayerMask detectMineLayer{0};
  float detectMineDistance = 1.5f;
  float detectMineRadius = 0.1f;
  // Movement
  float rotateSpeed = 10.0f;
  float actThreshold = 0.1f;

  /// A member-by-member copy.
  LaserProperty Clone() const { return *this; }

  template <class V>
  void EditorFields(V& v) {
    v("attackPower", attackPower);
    v("perAttackDuration", perAttackDuration);
    v("detectMineLayer", detectMineLayer);
    v("detectMineDistance", detectMineDistance);
    v("detectMineRadius", detectMineRadius);
    v("rotateSpeed", rotateSpeed);
    v("actThreshold", actThreshold);
  }
};

/// The laser data asset ("Data/LaserData"); shared, never changed by a unit.
struct LaserDataSO {
  LaserProperty laserProperty;

  template <class V>
  void EditorFields(V& v) {
    v("laserProperty", laserProperty);
  }
};

}  // namespace Game
