#pragma once
// Easing curves: they turn a tween's linear progress into the progress it shows.

#include <cstdint>
#include <numbers>

namespace engine {

/// The shape of a tween's progress over one leg (Penner's curves).
enum class Ease : std::uint8_t { Linear, InQuad, OutQuad, InBack, OutBack, InOutSine };

/// How far the back curves pull past their ends (about 10 %).
inline constexpr float kBackOvershoot = 1.70158f;

/// Eased progress at `t` in [0, 1]: 0 at 0 and 1 at 1 (the sine curve to within float
/// rounding; a tween lands on its exact end value anyway); the back curves leave [0, 1] in between.
inline float Evaluate(Ease ease, float t) {
  // The tween update calls this for every running tween, so it stays cheap: the quad and
  // back curves are one cubic in t looked up by coefficients, and the sine curve is an odd
  // polynomial around the middle of the leg instead of a call into the maths library.
  constexpr float c1 = kBackOvershoot;
  constexpr float c3 = c1 + 1.0f;
  struct Cubic {
    float t3, t2, t1;
  };
  static constexpr Cubic kCubics[] = {
      {0.0f, 0.0f, 1.0f},                  // Linear: t
      {0.0f, 1.0f, 0.0f},                  // InQuad: t^2
      {0.0f, -1.0f, 2.0f},                 // OutQuad: 1 - (1 - t)^2
      {c3, -c1, 0.0f},                     // InBack: c3 t^3 - c1 t^2
      {c3, -2.0f * c1 - 3.0f, c1 + 3.0f},  // OutBack: 1 + c3 (t - 1)^3 + c1 (t - 1)^2, expanded
      {0.0f, 0.0f, 0.0f},                  // InOutSine: the polynomial below
  };
  if (ease == Ease::InOutSine) {
    const float x = std::numbers::pi_v<float> * (t - 0.5f);
    const float x2 = x * x;
    const float sine =
        x * (1.0f + x2 * (-1.0f / 6.0f +
                          x2 * (1.0f / 120.0f +
                                x2 * (-1.0f / 5040.0f + x2 * (1.0f / 362880.0f - x2 * (1.0f / 39916800.0f))))));
    return 0.5f + 0.5f * sine;
  }
  const Cubic& k = kCubics[static_cast<std::uint8_t>(ease)];
  return ((k.t3 * t + k.t2) * t + k.t1) * t;
}

}  // namespace engine
