#pragma once
// A uniform grid over the bounds of the colliders that do not move, for finding the ones a
// moving collider's path may touch. Internal to the physics target.

#include <algorithm>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace engine::physics_detail {

/// Boxes (lo, hi) by id. `Query` visits, once each, the live ids whose box overlaps the asked
/// one, faces included (the same ids a bounding-volume tree of these boxes gives). Removing an
/// id is cheap; adding or moving one rebuilds the grid at the next query.
class StaticGrid {
 public:
  void Set(std::uint32_t id, glm::vec3 lo, glm::vec3 hi);
  void Remove(std::uint32_t id);
  bool Empty() const { return _live == 0; }

  template <class Visit>
  void Query(glm::vec3 lo, glm::vec3 hi, Visit&& visit);

 private:
  struct Item {
    glm::vec3 lo, hi;
    std::uint32_t id;
    bool live;
  };
  static bool Overlap(const Item& item, glm::vec3 lo, glm::vec3 hi) {
    return item.lo.x <= hi.x && lo.x <= item.hi.x && item.lo.y <= hi.y && lo.y <= item.hi.y && item.lo.z <= hi.z &&
           lo.z <= item.hi.z;
  }
  struct Range {
    int from[3], to[3];
    bool inCells;
  };
  void Build();
  void Cells(glm::vec3 lo, glm::vec3 hi, int from[3], int to[3]) const;

  std::vector<Item> _items;
  std::vector<std::int32_t> _at;  // by id: its place in `_items`, or -1
  std::size_t _live = 0;
  std::size_t _dead = 0;  // removed items still in the cells
  bool _stale = false;

  glm::vec3 _origin{0.0f};
  glm::vec3 _lo{0.0f}, _hi{0.0f};  // of the items in the cells
  float _inverseCell = 1.0f;
  int _n[3] = {0, 0, 0};
  std::vector<std::uint32_t> _cellStart;  // items of cell c: _cellItems[_cellStart[c] .. _cellStart[c + 1])
  std::vector<std::uint32_t> _cellItems;
  std::vector<std::uint32_t> _large;  // items too big for the cells, or not finite: asked every time
  std::vector<std::uint32_t> _stamp;  // by item: the last query that saw it
  std::uint32_t _query = 0;
  // Kept between builds, so a rebuild allocates nothing once the grid has grown.
  std::vector<float> _sizes;
  std::vector<Range> _ranges;
  std::vector<std::uint32_t> _fill;
};

template <class Visit>
void StaticGrid::Query(glm::vec3 lo, glm::vec3 hi, Visit&& visit) {
  if (_live == 0) return;
  if (_stale) Build();
  if (_query == UINT32_MAX) {
    std::fill(_stamp.begin(), _stamp.end(), 0u);
    _query = 0;
  }
  const std::uint32_t stamp = ++_query;
  for (std::uint32_t i : _large) {
    if (_items[i].live && Overlap(_items[i], lo, hi)) visit(_items[i].id);
  }
  const bool finite = lo.x - lo.x == 0.0f && lo.y - lo.y == 0.0f && lo.z - lo.z == 0.0f && hi.x - hi.x == 0.0f &&
                      hi.y - hi.y == 0.0f && hi.z - hi.z == 0.0f;
  if (!finite) {
    // No cell to start from; the plain comparisons still give the right answer.
    for (std::uint32_t i : _cellItems) {
      if (_stamp[i] == stamp) continue;
      _stamp[i] = stamp;
      if (_items[i].live && Overlap(_items[i], lo, hi)) visit(_items[i].id);
    }
    return;
  }
  if (_cellStart.empty() || hi.x < _lo.x || lo.x > _hi.x || hi.y < _lo.y || lo.y > _hi.y || hi.z < _lo.z ||
      lo.z > _hi.z) {
    return;
  }
  int from[3], to[3];
  Cells(lo, hi, from, to);
  for (int z = from[2]; z <= to[2]; ++z) {
    for (int y = from[1]; y <= to[1]; ++y) {
      const std::size_t row = (static_cast<std::size_t>(z) * _n[1] + y) * _n[0];
      for (std::size_t c = row + from[0]; c <= row + to[0]; ++c) {
        for (std::uint32_t k = _cellStart[c]; k < _cellStart[c + 1]; ++k) {
          const std::uint32_t i = _cellItems[k];
          if (_stamp[i] == stamp) continue;
          _stamp[i] = stamp;
          if (_items[i].live && Overlap(_items[i], lo, hi)) visit(_items[i].id);
        }
      }
    }
  }
}

}  // namespace engine::physics_detail
