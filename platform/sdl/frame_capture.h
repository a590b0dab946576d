#pragma once
// Reading back what was drawn, for screenshots and picture checks.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/screen_size.h"

namespace engine {

/// The current framebuffer's pixels as RGBA8, rows from the top.
struct FramePixels {
  ScreenSize size;
  std::vector<unsigned char> rgba;

  /// The pixel at (x, y), origin bottom-left like the engine's screen positions.
  const unsigned char* At(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(size.height - 1 - y) * static_cast<std::size_t>(size.width) + static_cast<std::size_t>(x)) * 4];
  }
};

/// Reads the framebuffer being drawn (call before presenting it).
FramePixels ReadFramebuffer(ScreenSize size);

/// Writes `pixels` as a PNG; false with `error` naming the file when it cannot.
bool WritePng(const std::filesystem::path& file, const FramePixels& pixels, std::string& error);

}  // namespace engine
