/*
 * Checks StaticGrid against brute force: the same boxes go into the grid and a std::map, and both
 * must name the same ids for a query. Changes go through Twin so that the two stay in step. One
 * test mixes random queries with edits; the others use hand-made infinite, NaN, zero-size and
 * empty cases.
 */
#include "platform/physics/static_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "platform/random.h"

namespace {

using engine::physics_detail::StaticGrid;

struct Box {
  glm::vec3 lo, hi;
};

// Bounds are inclusive, so boxes that only share a face overlap. A NaN bound makes its comparison
// false, and the whole result with it.
bool Overlap(const Box& a, const Box& b) {
  return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
         b.lo.z <= a.hi.z;
}

// The grid beside a plain list of the same boxes: every query must give what testing each box would.
struct Twin {
  StaticGrid grid;
  std::map<std::uint32_t, Box> boxes;

  void Set(std::uint32_t id, Box b) {
    grid.Set(id, b.lo, b.hi);
    boxes[id] = b;
  }
  void Remove(std::uint32_t id) {
    grid.Remove(id);
    boxes.erase(id);
  }
  void Expect(Box q) {
    std::vector<std::uint32_t> got, want;
    grid.Query(q.lo, q.hi, [&](std::uint32_t id) { got.push_back(id); });
    // The grid may report in any order, while the map already yields ascending ids. Duplicates are
    // kept, so an id reported twice fails.
    std::sort(got.begin(), got.end());
    for (const auto& [id, b] : boxes) {
      if (Overlap(b, q)) want.push_back(id);
    }
    ASSERT_EQ(got, want) << "query " << q.lo.x << "," << q.lo.y << "," << q.lo.z << " .. " << q.hi.x << ","
                         << q.hi.y << "," << q.hi.z;
  }
};

Box Around(glm::vec3 c, glm::vec3 half) { return {c - half, c + half}; }

TEST(StaticGridTest, QueriesFindWhatTestingEveryBoxFindsThroughChanges) {
  engine::Random random(3);
  Twin t;
  auto point = [&] { return glm::vec3(random.Range(-40.0f, 40.0f), random.Range(-3.0f, 3.0f), random.Range(-8.0f, 8.0f)); };
  auto query = [&] {
    const glm::vec3 from = point();
    // Both corners start from one point: offsets -0.5 and 0.3 give a cube of side 0.8, while 0.5
    // and -0.3 leave a single point.
    return Box{glm::min(from, from + glm::vec3(random.Range(-1.0f, 1.0f))),
               glm::max(from, from + glm::vec3(random.Range(-1.0f, 1.0f)))};
  };
  // Blocks on a lattice, so faces meet exactly, plus a few of other sizes.
  std::uint32_t id = 0;
  for (int x = -30; x < 30; ++x) {
    for (int z = -6; z < 6; ++z) t.Set(id++, Around({x * 1.0f, 0.0f, z * 1.0f}, glm::vec3(0.45f)));
  }
  t.Set(id++, Around({0, -5, 0}, {100, 0.5f, 100}));  // a floor under everything
  t.Set(id++, Around(point(), {3, 0.2f, 0.2f}));
  for (int round = 0; round < 6; ++round) {
    for (int i = 0; i < 300; ++i) t.Expect(query());
    // Faces shared with a block, and queries far outside the field.
    t.Expect(Around({0.45f + 0.55f, 0, 0}, glm::vec3(0.55f)));
    t.Expect(Around({1e6f, 0, 0}, glm::vec3(1)));
    t.Expect(Around({-1e30f, 0, 0}, glm::vec3(1)));
    // Break some (cheap), bring some back where they were, move and add others (a rebuild).
    for (int i = 0; i < 200; ++i) t.Remove(static_cast<std::uint32_t>(random.Range(0, static_cast<int>(id))));
    for (int i = 0; i < 40; ++i) {
      const auto back = static_cast<std::uint32_t>(random.Range(0, 720));
      // Undoes the numbering above, id = (x + 30) * 12 + z + 6: id 365 gives x 0 and z -1. The
      // casts to int come first because unsigned subtraction would wrap below zero.
      const glm::vec3 c(static_cast<float>(static_cast<int>(back) / 12 - 30), 0.0f, static_cast<float>(static_cast<int>(back) % 12 - 6));
      t.Set(back, Around(c, glm::vec3(0.45f)));
    }
    if (round % 2 == 1) {
      t.Set(static_cast<std::uint32_t>(random.Range(0, 720)), Around(point(), glm::vec3(0.3f)));
      t.Set(id++, Around(point(), glm::vec3(0.6f)));
    }
  }
}

TEST(StaticGridTest, BoxesAndQueriesThatAreNotFiniteFollowThePlainComparisons) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float nan = std::nanf("");
  Twin t;
  for (int i = 0; i < 20; ++i) t.Set(static_cast<std::uint32_t>(i), Around({i * 2.0f, 0, 0}, glm::vec3(0.5f)));
  t.Set(20, {{-kInf, -1, -1}, {kInf, 1, 1}});  // an endless rail
  t.Set(21, {{nan, 0, 0}, {1, 1, 1}});  // never overlaps anything
  t.Expect(Around({4, 0, 0}, glm::vec3(0.5f)));
  // Hits ids 0 and 1, which end at 0.5 and 2.5, and the rail; id 2 starts at 3.5.
  t.Expect({{-kInf, 0, 0}, {3, 0.1f, 0.1f}});
  t.Expect({{nan, 0, 0}, {3, 0.1f, 0.1f}});
  t.Expect(Around({4, 5, 0}, glm::vec3(0.5f)));
  t.Remove(20);
  t.Expect({{-kInf, 0, 0}, {kInf, 0.1f, 0.1f}});
}

// A point box has lo equal to hi, yet inclusive bounds let a query at that point find it. Id 5 is
// also set again after its removal.
TEST(StaticGridTest, EmptyAndSingleBoxGridsAnswer) {
  Twin t;
  t.Expect(Around({0, 0, 0}, glm::vec3(1)));
  t.Set(5, Around({0, 0, 0}, glm::vec3(0)));  // a point
  t.Expect(Around({0, 0, 0}, glm::vec3(0)));
  t.Expect(Around({0.5f, 0, 0}, glm::vec3(0.4f)));
  t.Remove(5);
  t.Expect(Around({0, 0, 0}, glm::vec3(1)));
  t.Set(5, Around({0, 0, 0}, glm::vec3(0)));
  t.Expect(Around({0, 0, 0}, glm::vec3(1)));
}

}  // namespace
