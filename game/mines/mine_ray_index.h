#pragma once
// Finds the first block a shot would touch, without flying it: a sphere cast along a straight
// line against the box colliders of a level's mines, through a uniform grid over them. The
// blocks stand still while a level runs, so the grid is made once per level.

#include <cstdint>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/ref.h"

namespace engine {
class Collider;
class GameObject;
}

namespace Game::Scripts::Actors::Mine {

class MineActor;
class MineActorFinder;

/// When a sphere of `radius` whose centre moves from `origin` along the unit `direction`
/// first touches the box (centre, rotation, half extents): the distance moved, 0 when it
/// touches at the start, or none within `length`.
std::optional<float> SphereCastBox(glm::vec3 origin, glm::vec3 direction, float radius, float length,
                                   glm::vec3 boxCenter, glm::quat boxRotation, glm::vec3 halfExtents);

class MineRayIndex {
 public:
  /// Reads the box colliders of `mines` (those on their collider objects) where they stand
  /// now, for casts of spheres up to `radius`.
  void Build(const std::vector<engine::Ref<MineActor>>& mines, float radius);
  /// True when built from this very list (the same mines, in the same order).
  bool BuiltFrom(const std::vector<engine::Ref<MineActor>>& mines) const;

  /// The mine whose collider a sphere of the built radius moving from `origin` along the unit
  /// `direction` touches first within `length`; only colliders that take part now (enabled,
  /// on an active object) count. Null for none.
  MineActor* FirstTouched(glm::vec3 origin, glm::vec3 direction, float length) const;

  std::size_t BoxCount() const { return _boxes.size(); }

 private:
  struct Box {
    engine::Ref<engine::Collider> collider;
    // Valid while `collider` is.
    const engine::Collider* rawCollider;
    const engine::GameObject* object;  // the collider's
    MineActorFinder* finder;           // on the collider's object
    glm::vec3 center;
    glm::quat rotation;
    glm::vec3 halfExtents;
    glm::vec3 grown;  // half extents plus the cast radius
    bool upright;     // the identity rotation
  };
  // Visits the cells the segment crosses, in order, until `visit` returns true.
  template <class Visit>
  void Walk(glm::vec3 origin, glm::vec3 direction, float length, Visit&& visit) const;

  std::vector<Box> _boxes;
  engine::Ref<MineActor> _first;
  std::size_t _mineCount = 0;
  float _radius = 0.0f;
  glm::vec3 _lo{0.0f};
  float _cell = 1.0f;
  glm::ivec3 _size{0};
  // Each cell's boxes: _items[_cellStart[c] .. _cellStart[c + 1]).
  std::vector<std::uint32_t> _cellStart;
  std::vector<std::uint32_t> _items;
  // A box met in several cells of one cast is tested once; one gone for good is marked so.
  mutable std::vector<std::uint32_t> _testedIn;
  mutable std::uint32_t _cast = 0;
};

}  // namespace Game::Scripts::Actors::Mine
