#include "platform/physics/static_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::physics_detail {
namespace {

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// An item spanning more cells than this is asked by every query instead.
constexpr long kMostCellsPerItem = 64;

}  // namespace

void StaticGrid::Set(std::uint32_t id, glm::vec3 lo, glm::vec3 hi) {
  if (id >= _at.size()) _at.resize(id + 1, -1);
  if (const std::int32_t at = _at[id]; at >= 0) {
    Item& item = _items[static_cast<std::size_t>(at)];
    // Taken out and put back where it was (a re-enabled block): still in its cells.
    if (item.lo == lo && item.hi == hi) {
      if (!item.live) {
        item.live = true;
        ++_live;
        --_dead;
      }
      return;
    }
    Remove(id);
  }
  _at[id] = static_cast<std::int32_t>(_items.size());
  _items.push_back({lo, hi, id, true});
  ++_live;
  _stale = true;
}

void StaticGrid::Remove(std::uint32_t id) {
  if (id >= _at.size() || _at[id] < 0) return;
  Item& item = _items[static_cast<std::size_t>(_at[id])];
  if (!item.live) return;
  item.live = false;
  --_live;
  ++_dead;
  if (_dead > 64 && _dead > _live) _stale = true;
}

void StaticGrid::Cells(glm::vec3 lo, glm::vec3 hi, int from[3], int to[3]) const {
  // Clamped before the conversion, so far boxes land in the edge cells. The same rounding
  // places items and queries, so overlapping boxes always share a cell.
  for (int axis = 0; axis < 3; ++axis) {
    const float last = static_cast<float>(_n[axis] - 1);
    const float a = std::clamp((lo[axis] - _origin[axis]) * _inverseCell, 0.0f, last);
    const float b = std::clamp((hi[axis] - _origin[axis]) * _inverseCell, 0.0f, last);
    from[axis] = static_cast<int>(a);
    to[axis] = static_cast<int>(b);
  }
}

void StaticGrid::Build() {
  _stale = false;
  std::erase_if(_items, [](const Item& item) { return !item.live; });
  std::fill(_at.begin(), _at.end(), -1);
  for (std::size_t i = 0; i < _items.size(); ++i) _at[_items[i].id] = static_cast<std::int32_t>(i);
  _dead = 0;
  _large.clear();
  _cellItems.clear();
  _cellStart.clear();
  _stamp.assign(_items.size(), 0);
  _query = 0;

  // Cells about the size of a typical item, so most items sit in a few and a query meets few.
  constexpr float kHuge = std::numeric_limits<float>::max();
  glm::vec3 lo(kHuge), hi(-kHuge);
  std::vector<float>& sizes = _sizes;
  sizes.clear();
  for (const Item& item : _items) {
    if (!Finite(item.lo) || !Finite(item.hi)) continue;
    lo = glm::min(lo, item.lo);
    hi = glm::max(hi, item.hi);
    const glm::vec3 size = item.hi - item.lo;
    sizes.push_back(std::max({size.x, size.y, size.z}));
  }
  if (sizes.empty()) {
    for (std::uint32_t i = 0; i < _items.size(); ++i) _large.push_back(i);
    return;
  }
  std::nth_element(sizes.begin(), sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2), sizes.end());
  const glm::vec3 span = glm::max(hi - lo, glm::vec3(0.0f));
  const float widest = std::max({span.x, span.y, span.z});
  // Not so small that the cells outnumber the items by far, nor that an extent overflows.
  float cell = std::max({sizes[sizes.size() / 2] * 1.5f, widest / 1024.0f, 1e-6f});
  const double mostCells = 8.0 * static_cast<double>(sizes.size()) + 64.0;
  auto count = [&](float c) {
    double cells = 1.0;
    for (int axis = 0; axis < 3; ++axis) cells *= std::floor(static_cast<double>(span[axis]) / c) + 1.0;
    return cells;
  };
  while (count(cell) > mostCells) cell *= 1.5f;
  _origin = lo;
  _lo = lo;
  _hi = hi;
  _inverseCell = 1.0f / cell;
  for (int axis = 0; axis < 3; ++axis) _n[axis] = static_cast<int>(std::floor(span[axis] / cell)) + 1;
  const std::size_t cells = static_cast<std::size_t>(_n[0]) * _n[1] * _n[2];

  // Counted first, then filled, so each cell's items lie together.
  _ranges.clear();
  for (std::uint32_t i = 0; i < _items.size(); ++i) {
    const Item& item = _items[i];
    Range r{};
    if (Finite(item.lo) && Finite(item.hi)) {
      Cells(item.lo, item.hi, r.from, r.to);
      const long spanned = long{r.to[0] - r.from[0] + 1} * (r.to[1] - r.from[1] + 1) * (r.to[2] - r.from[2] + 1);
      r.inCells = spanned <= kMostCellsPerItem;
    }
    if (!r.inCells) _large.push_back(i);
    _ranges.push_back(r);
  }
  _cellStart.assign(cells + 1, 0);
  auto each = [&](auto&& use) {
    for (std::uint32_t i = 0; i < _items.size(); ++i) {
      const Range& r = _ranges[i];
      if (!r.inCells) continue;
      for (int z = r.from[2]; z <= r.to[2]; ++z) {
        for (int y = r.from[1]; y <= r.to[1]; ++y) {
          const std::size_t row = (static_cast<std::size_t>(z) * _n[1] + y) * _n[0];
          for (std::size_t c = row + r.from[0]; c <= row + r.to[0]; ++c) use(c, i);
        }
      }
    }
  };
  each([&](std::size_t c, std::uint32_t) { ++_cellStart[c + 1]; });
  for (std::size_t c = 0; c < cells; ++c) _cellStart[c + 1] += _cellStart[c];
  _cellItems.resize(_cellStart[cells]);
  _fill.assign(_cellStart.begin(), _cellStart.end() - 1);
  each([&](std::size_t c, std::uint32_t i) { _cellItems[_fill[c]++] = i; });
}

}  // namespace engine::physics_detail
