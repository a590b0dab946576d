#pragma once
// Placeholder until the tween library lands.
namespace engine {
class TweenSystem {
 public:
  void Update(float, float) {}
  void KillAll() {}
};
}  // namespace engine
