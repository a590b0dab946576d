#pragma once
// The drawable size the user interface lays out against.

namespace engine {

/// Screen size in pixels; the window reports the real one, headless runs keep the portrait default.
struct ScreenSize {
  int width = 540;
  int height = 960;
  constexpr bool operator==(const ScreenSize&) const = default;
};

}  // namespace engine
