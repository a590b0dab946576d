#include "platform/sdl/frame_capture.h"

#include <algorithm>

#include "platform/sdl/gl_api.h"
#include <stb_image_write.h>

namespace engine {

FramePixels ReadFramebuffer(ScreenSize size) {
  FramePixels out;
  out.size = size;
  const auto w = static_cast<std::size_t>(std::max(size.width, 0)), h = static_cast<std::size_t>(std::max(size.height, 0));
  out.rgba.resize(w * h * 4);
  if (out.rgba.empty()) return out;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // GL reads bottom row first; images keep the top row first.
  const std::size_t row = w * 4;
  for (std::size_t y = 0; y < h / 2; ++y) {
    std::swap_ranges(out.rgba.begin() + static_cast<std::ptrdiff_t>(y * row), out.rgba.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     out.rgba.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
  }
  // The framebuffer's alpha is whatever blending left; a screenshot is opaque.
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return out;
}

bool WritePng(const std::filesystem::path& file, const FramePixels& pixels, std::string& error) {
  if (pixels.rgba.empty()) {
    error = "nothing to write to " + file.string();
    return false;
  }
  if (!stbi_write_png(file.string().c_str(), pixels.size.width, pixels.size.height, 4, pixels.rgba.data(), pixels.size.width * 4)) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace engine
