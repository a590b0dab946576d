#include "platform/sdl/frame_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <fmt/format.h>
#include <stb_image_write.h>

#include "platform/sdl/gl_api.h"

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

namespace {

void Append(void* context, void* data, int size) {
  auto* bytes = static_cast<std::string*>(context);
  bytes->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Every byte reaches the file or the call fails: a full disk must not leave a short picture
// behind a report of success.
bool WriteAll(const std::filesystem::path& file, const std::string& bytes, std::string& error) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = fmt::format("cannot write {}: {}", file.string(), std::strerror(errno));
    return false;
  }
  std::size_t done = 0;
  int failure = 0;
  while (done < bytes.size() && !failure) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      failure = wrote < 0 ? errno : ENOSPC;
    } else {
      done += static_cast<std::size_t>(wrote);
    }
  }
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure) return true;
  error = fmt::format("cannot write {}: {} ({} of {} bytes written)", file.string(), std::strerror(failure), done,
                      bytes.size());
  // A short file is no picture; a device or a FIFO is left as it was.
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) std::filesystem::remove(file, ec);
  return false;
}

}  // namespace

bool WritePng(const std::filesystem::path& file, const FramePixels& pixels, std::string& error) {
  if (pixels.rgba.empty()) {
    error = "nothing to write to " + file.string();
    return false;
  }
  std::string png;
  if (!stbi_write_png_to_func(&Append, &png, pixels.size.width, pixels.size.height, 4, pixels.rgba.data(),
                              pixels.size.width * 4)) {
    error = "cannot encode " + file.string();
    return false;
  }
  return WriteAll(file, png, error);
}

}  // namespace engine
