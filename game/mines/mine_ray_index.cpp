#include "game/mines/mine_ray_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "game/mines/mine_actor.h"
#include "game/mines/mine_actor_finder.h"
#include "platform/physics/collider.h"
#include "platform/transform.h"

namespace Game::Scripts::Actors::Mine {

namespace {

constexpr float kNone = std::numeric_limits<float>::infinity();
// The mark of a box that never takes part again; no cast is numbered so.
constexpr std::uint32_t kGone = std::numeric_limits<std::uint32_t>::max();
// More cells than this and the grid's cells grow instead.
constexpr std::int64_t kMaxCells = std::int64_t{1} << 18;

// From outside, where a ray first meets a ball; 0 from inside.
float RayToBall(glm::vec3 origin, glm::vec3 direction, glm::vec3 centre, float radius) {
  const glm::vec3 m = origin - centre;
  const float c = glm::dot(m, m) - radius * radius;
  if (c <= 0.0f) return 0.0f;
  const float b = glm::dot(m, direction);
  if (b > 0.0f) return kNone;
  const float disc = b * b - c;
  if (disc < 0.0f) return kNone;
  return -b - std::sqrt(disc);
}

// The same for the capsule of radius `radius` around the segment a-b.
float RayToCapsule(glm::vec3 origin, glm::vec3 direction, glm::vec3 a, glm::vec3 b, float radius) {
  const glm::vec3 axis = b - a;
  const float length = glm::length(axis);
  const glm::vec3 u = axis / length;
  const glm::vec3 m = origin - a;
  const float along = glm::dot(m, u);
  const float speed = glm::dot(direction, u);
  const glm::vec3 mp = m - along * u;
  const glm::vec3 dp = direction - speed * u;
  const float qa = glm::dot(dp, dp);
  const float qb = glm::dot(mp, dp);
  const float qc = glm::dot(mp, mp) - radius * radius;
  if (qc <= 0.0f) {
    if (along >= 0.0f && along <= length) return 0.0f;
  } else if (qa > 1e-12f) {
    const float disc = qb * qb - qa * qc;
    if (disc < 0.0f) return kNone;
    // The first time inside the endless cylinder is the first touch when it lies beside the
    // segment: the end balls lie inside the cylinder too.
    const float t = (-qb - std::sqrt(disc)) / qa;
    const float s = along + t * speed;
    if (t >= 0.0f && s >= 0.0f && s <= length) return t;
  }
  return std::min(RayToBall(origin, direction, a, radius), RayToBall(origin, direction, b, radius));
}

// The cast in the box's own axes: `o` and `d` are the origin and direction there, `grown` the
// half extents plus the radius. Inlined: passing the vectors by value cost more than the test.
[[gnu::always_inline]] inline float CastInBox(const glm::vec3& o, const glm::vec3& d, float radius, float length,
                                              const glm::vec3& h, const glm::vec3& grown) {
  float near = 0.0f;
  float far = length;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-9f) {
      if (std::abs(o[i]) > grown[i]) return kNone;
      continue;
    }
    float t1 = (-grown[i] - o[i]) / d[i];
    float t2 = (grown[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    near = std::max(near, t1);
    far = std::min(far, t2);
    if (near > far) return kNone;
  }
  // Where it enters the grown box tells which part it meets: a face, or beside an edge or
  // a corner, where the rounding is a capsule around the edge.
  const glm::vec3 p = o + d * near;
  glm::vec3 corner;
  unsigned outside = 0;
  for (int i = 0; i < 3; ++i) {
    corner[i] = p[i] < 0.0f ? -h[i] : h[i];
    if (std::abs(p[i]) > h[i]) outside |= 1u << i;
  }
  if (outside == 0 || outside == 1 || outside == 2 || outside == 4) return near;
  float t = kNone;
  for (int i = 0; i < 3; ++i) {
    // Edges along axis i through the corner: beside an edge only its own, at a corner all three.
    if ((outside & (1u << i)) && outside != 7u) continue;
    glm::vec3 end = corner;
    end[i] = -corner[i];
    t = std::min(t, RayToCapsule(o, d, corner, end, radius));
  }
  return t <= length ? t : kNone;
}

}  // namespace

std::optional<float> SphereCastBox(glm::vec3 origin, glm::vec3 direction, float radius, float length,
                                   glm::vec3 boxCenter, glm::quat boxRotation, glm::vec3 halfExtents) {
  // In the box's own axes the shape met is the box grown by the radius with rounded edges.
  const glm::quat toBox = glm::conjugate(boxRotation);
  const float t = CastInBox(toBox * (origin - boxCenter), toBox * direction, radius, length, halfExtents,
                            halfExtents + radius);
  if (t == kNone) return std::nullopt;
  return t;
}

void MineRayIndex::Build(const std::vector<engine::Ref<MineActor>>& mines, float radius) {
  _boxes.clear();
  _first = mines.empty() ? engine::Ref<MineActor>() : mines.front();
  _mineCount = mines.size();
  _radius = radius;
  glm::vec3 lo(kNone), hi(-kNone);
  float largest = 0.0f;
  std::vector<glm::vec3> extents;
  for (const engine::Ref<MineActor>& ref : mines) {
    const MineActor* mine = ref.Get();
    engine::GameObject* object = mine ? mine->modelCollider.Get() : nullptr;
    auto* box = object ? object->GetComponent<engine::BoxCollider>() : nullptr;
    auto* finder = object ? object->GetComponent<MineActorFinder>() : nullptr;
    if (!box || !finder) continue;
    // As the physics world reads a box.
    const engine::Transform& t = box->transform();
    const glm::vec3 scale = glm::abs(t.LossyScale());
    const glm::vec3 half = glm::max(glm::abs(box->size) * scale * 0.5f, glm::vec3(1e-4f));
    const glm::quat rotation = t.Rotation();
    const glm::vec3 centre = t.Position() + rotation * (box->center * scale);
    // Upright boxes (all of today's) are cast without turning the ray into their axes:
    // turning by the identity gives the same numbers.
    const bool upright = rotation.w == 1.0f && rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f;
    _boxes.push_back({box, box, &box->gameObject(), finder, centre, rotation, half, half + radius, upright});
    const glm::mat3 axes = glm::mat3_cast(rotation);
    const glm::vec3 extent =
        glm::abs(axes[0]) * half.x + glm::abs(axes[1]) * half.y + glm::abs(axes[2]) * half.z + radius;
    extents.push_back(extent);
    lo = glm::min(lo, centre - extent);
    hi = glm::max(hi, centre + extent);
    largest = std::max({largest, extent.x, extent.y, extent.z});
  }
  _cellStart.clear();
  _items.clear();
  _testedIn.assign(_boxes.size(), 0);
  _cast = 0;
  if (_boxes.empty()) {
    _size = glm::ivec3(0);
    return;
  }
  // A cell as wide as the widest box: each box lies in at most eight.
  _cell = std::max(2.0f * largest, 1e-3f);
  _lo = lo;
  auto count = [&] {
    const glm::vec3 cells = glm::ceil((hi - lo) / _cell);
    _size = glm::max(glm::ivec3(cells), glm::ivec3(1));
    return std::int64_t{_size.x} * _size.y * _size.z;
  };
  while (count() > kMaxCells) _cell *= 2.0f;
  auto cellOf = [&](glm::vec3 point) {
    return glm::clamp(glm::ivec3(glm::floor((point - _lo) / _cell)), glm::ivec3(0), _size - 1);
  };
  auto indexOf = [&](glm::ivec3 c) { return static_cast<std::size_t>((c.z * _size.y + c.y) * _size.x + c.x); };
  // Counted, then filled: one array holds every cell's list.
  _cellStart.assign(static_cast<std::size_t>(count()) + 1, 0);
  auto eachCell = [&](std::size_t b, auto&& use) {
    const glm::ivec3 from = cellOf(_boxes[b].center - extents[b]);
    const glm::ivec3 to = cellOf(_boxes[b].center + extents[b]);
    for (int z = from.z; z <= to.z; ++z) {
      for (int y = from.y; y <= to.y; ++y) {
        for (int x = from.x; x <= to.x; ++x) use(indexOf({x, y, z}));
      }
    }
  };
  for (std::size_t b = 0; b < _boxes.size(); ++b) eachCell(b, [&](std::size_t c) { ++_cellStart[c + 1]; });
  for (std::size_t c = 1; c < _cellStart.size(); ++c) _cellStart[c] += _cellStart[c - 1];
  _items.resize(_cellStart.back());
  std::vector<std::uint32_t> fill(_cellStart.begin(), _cellStart.end() - 1);
  for (std::size_t b = 0; b < _boxes.size(); ++b) {
    eachCell(b, [&](std::size_t c) { _items[fill[c]++] = static_cast<std::uint32_t>(b); });
  }
}

bool MineRayIndex::BuiltFrom(const std::vector<engine::Ref<MineActor>>& mines) const {
  if (mines.size() != _mineCount) return false;
  return mines.empty() || (mines.front().SameAs(_first) && _first.Get() != nullptr);
}

template <class Visit>
void MineRayIndex::Walk(glm::vec3 origin, glm::vec3 direction, float length, Visit&& visit) const {
  if (_size.x == 0) return;
  const glm::vec3 hi = _lo + glm::vec3(_size) * _cell;
  float start = 0.0f;
  float end = length;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(direction[i]) < 1e-9f) {
      if (origin[i] < _lo[i] || origin[i] > hi[i]) return;
      continue;
    }
    float t1 = (_lo[i] - origin[i]) / direction[i];
    float t2 = (hi[i] - origin[i]) / direction[i];
    if (t1 > t2) std::swap(t1, t2);
    start = std::max(start, t1);
    end = std::min(end, t2);
    if (start > end) return;
  }
  const glm::vec3 p = origin + direction * start;
  glm::ivec3 cell = glm::clamp(glm::ivec3(glm::floor((p - _lo) / _cell)), glm::ivec3(0), _size - 1);
  glm::ivec3 step(0);
  glm::vec3 next(kNone), delta(kNone);
  for (int i = 0; i < 3; ++i) {
    if (direction[i] > 1e-9f) {
      step[i] = 1;
      next[i] = start + (_lo[i] + static_cast<float>(cell[i] + 1) * _cell - p[i]) / direction[i];
      delta[i] = _cell / direction[i];
    } else if (direction[i] < -1e-9f) {
      step[i] = -1;
      next[i] = start + (_lo[i] + static_cast<float>(cell[i]) * _cell - p[i]) / direction[i];
      delta[i] = -_cell / direction[i];
    }
  }
  while (true) {
    const float leave = std::min(std::min(std::min(next.x, next.y), next.z), end);
    const auto c = static_cast<std::size_t>((cell.z * _size.y + cell.y) * _size.x + cell.x);
    if (visit(c, leave) || leave >= end) return;
    const int axis = next.x <= next.y ? (next.x <= next.z ? 0 : 2) : (next.y <= next.z ? 1 : 2);
    cell[axis] += step[axis];
    if (cell[axis] < 0 || cell[axis] >= _size[axis]) return;
    next[axis] += delta[axis];
  }
}

MineActor* MineRayIndex::FirstTouched(glm::vec3 origin, glm::vec3 direction, float length) const {
  if (++_cast == kGone) {
    std::fill(_testedIn.begin(), _testedIn.end(), 0);  // the gone are found again
    _cast = 1;
  }
  const Box* best = nullptr;
  float bestT = kNone;
  // Read into locals: the marks written below could otherwise be the cell lists' numbers.
  const std::uint32_t* cellStart = _cellStart.data();
  const std::uint32_t* items = _items.data();
  std::uint32_t* testedIn = _testedIn.data();
  const Box* boxes = _boxes.data();
  const std::uint32_t cast = _cast;
  const float radius = _radius;
  Walk(origin, direction, length, [&](std::size_t cell, float leave) {
    for (std::uint32_t i = cellStart[cell], last = cellStart[cell + 1]; i < last; ++i) {
      const std::uint32_t b = items[i];
      // Tested in this cast already, or gone for good.
      if (testedIn[b] >= cast) continue;
      testedIn[b] = cast;
      const Box& box = boxes[b];
      // Component::IsActiveAndEnabled, with the pointers read once the collider is known to
      // live: broken blocks are passed through. A destroyed collider never comes back, nor
      // does a block broken for the run show its collider again, so their boxes are passed
      // over without reading them from then on: late in a level most boxes are such.
      if (!box.collider.Get()) {
        testedIn[b] = kGone;
        continue;
      }
      if (!box.rawCollider->enabled() || !box.object->ActiveInHierarchy()) {
        const MineActor* mine = box.finder->GetMineActor();
        if (mine && mine->BrokenForTheRun()) testedIn[b] = kGone;
        continue;
      }
      float t;
      if (box.upright) {
        t = CastInBox(origin - box.center, direction, radius, length, box.halfExtents, box.grown);
      } else {
        const glm::quat toBox = glm::conjugate(box.rotation);
        t = CastInBox(toBox * (origin - box.center), toBox * direction, radius, length, box.halfExtents, box.grown);
      }
      if (t < bestT) {
        bestT = t;
        best = &box;
      }
    }
    // A box met later along the line is met later along the way.
    return best && bestT <= leave;
  });
  return best ? best->finder->GetMineActor() : nullptr;
}

}  // namespace Game::Scripts::Actors::Mine
