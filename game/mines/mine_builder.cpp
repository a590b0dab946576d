/*
 * Subtracts the second kind's ring radius from the first's, so the result is signed: radii 2 and 5
 * give -3.
 */
#include "game/mines/mine_builder.h"

namespace Game::Scripts::Actors::Mine {

float MineBuilder::GetDistanceBetweenMine(MineTypes mineType1, MineTypes mineType2) const {
  auto radius = [this](MineTypes type) {
    for (const MineBuilderProperty& p : mineBuilderProperties) {
      if (p.mineType == type) return p.radius;
    }
    return 0.0f;
  };
  return radius(mineType1) - radius(mineType2);
}

}  // namespace Game::Scripts::Actors::Mine
