#include "platform/physics/contact_math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace engine::physics_detail {
namespace {

// Boundary contacts count as touching despite rounding.
float Slack(float radius) { return radius * radius * 1e-4f + 1e-9f; }

float BoxDistance2(glm::vec3 local, glm::vec3 half) {
  const glm::vec3 q = glm::max(glm::abs(local) - half, glm::vec3(0.0f));
  return glm::dot(q, q);
}

}  // namespace

std::optional<float> SweptSphereTouchesBox(glm::vec3 from, glm::vec3 to, float radius, glm::vec3 boxCenter, glm::quat boxRotation,
                           glm::vec3 halfExtents) {
  const glm::quat inverse = glm::conjugate(boxRotation);
  const glm::vec3 a = inverse * (from - boxCenter);
  const glm::vec3 d = inverse * (to - from);
  // The box grown by the radius holds the rounded shape the centre may not enter: a miss of it is a miss.
  const glm::vec3 grown = halfExtents + radius;
  float tMin = 0.0f;
  float tMax = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(d[axis]) < 1e-12f) {
      if (std::abs(a[axis]) > grown[axis]) return std::nullopt;
      continue;
    }
    float t1 = (-grown[axis] - a[axis]) / d[axis];
    float t2 = (grown[axis] - a[axis]) / d[axis];
    if (t1 > t2) std::swap(t1, t2);
    tMin = std::max(tMin, t1);
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return std::nullopt;
  }
  const float limit = radius * radius + Slack(radius);
  auto distance2 = [&](float t) { return BoxDistance2(a + d * t, halfExtents); };
  if (distance2(tMin) <= limit) return tMin;
  // Entry through an edge or corner region: the distance to a convex box is convex along a
  // line, so a golden-section search finds the nearest approach.
  constexpr float kRatio = 0.6180340f;
  float lo = tMin;
  float hi = tMax;
  float x1 = hi - kRatio * (hi - lo);
  float x2 = lo + kRatio * (hi - lo);
  float f1 = distance2(x1);
  float f2 = distance2(x2);
  for (int i = 0; i < 28 && std::min(f1, f2) > limit; ++i) {
    if (f1 < f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - kRatio * (hi - lo);
      f1 = distance2(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + kRatio * (hi - lo);
      f2 = distance2(x2);
    }
  }
  float touching;
  if (f1 <= limit) {
    touching = x1;
  } else if (f2 <= limit) {
    touching = x2;
  } else if (distance2(tMax) <= limit) {
    touching = tMax;
  } else {
    return std::nullopt;
  }
  // Touching moments form one span, so the first lies between tMin (apart) and `touching`.
  float apart = tMin;
  for (int i = 0; i < 24; ++i) {
    const float mid = 0.5f * (apart + touching);
    (distance2(mid) <= limit ? touching : apart) = mid;
  }
  return touching;
}

std::optional<float> SweptSpheresTouch(glm::vec3 fromA, glm::vec3 toA, float radiusA, glm::vec3 fromB, glm::vec3 toB,
                                       float radiusB) {
  // In B's frame A moves along one segment; the first moment it comes within reach decides.
  const glm::vec3 start = fromA - fromB;
  const glm::vec3 move = (toA - toB) - start;
  const float reach = radiusA + radiusB;
  const float limit = reach * reach + Slack(reach);
  const float c = glm::dot(start, start) - limit;
  if (c <= 0.0f) return 0.0f;
  const float length2 = glm::dot(move, move);
  if (!(length2 > 0.0f)) return std::nullopt;
  const float t = std::clamp(-glm::dot(start, move) / length2, 0.0f, 1.0f);
  const glm::vec3 nearest = start + move * t;
  if (glm::dot(nearest, nearest) > limit) return std::nullopt;
  // The smaller root of |start + move s|^2 = limit, which lies in [0, t].
  const float b = glm::dot(start, move);
  const float disc = std::max(b * b - length2 * c, 0.0f);
  return std::clamp((-b - std::sqrt(disc)) / length2, 0.0f, t);
}

bool BoxesOverlap(glm::vec3 centerA, glm::quat rotationA, glm::vec3 halfA, glm::vec3 centerB, glm::quat rotationB,
                  glm::vec3 halfB) {
  const glm::mat3 axesA = glm::mat3_cast(rotationA);
  const glm::mat3 axesB = glm::mat3_cast(rotationB);
  float r[3][3];
  float absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(axesA[i], axesB[j]);
      // The epsilon keeps near-parallel edge pairs from giving a false separating axis.
      absR[i][j] = std::abs(r[i][j]) + 1e-6f;
    }
  }
  const glm::vec3 offset = centerB - centerA;
  const float t[3] = {glm::dot(offset, axesA[0]), glm::dot(offset, axesA[1]), glm::dot(offset, axesA[2])};
  for (int i = 0; i < 3; ++i) {
    const float rb = halfB[0] * absR[i][0] + halfB[1] * absR[i][1] + halfB[2] * absR[i][2];
    if (std::abs(t[i]) > halfA[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const float ra = halfA[0] * absR[0][j] + halfA[1] * absR[1][j] + halfA[2] * absR[2][j];
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + halfB[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      const float ra = halfA[i1] * absR[i2][j] + halfA[i2] * absR[i1][j];
      const float rb = halfB[j1] * absR[i][j2] + halfB[j2] * absR[i][j1];
      if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace engine::physics_detail
