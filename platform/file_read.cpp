/*
 * Resolves paths that must stay inside a folder, and reads whole files under a size cap. Both
 * functions report failure as an empty result with a phrase in error, and leave error untouched on
 * success. Reading does not check containment, so a caller that needs it resolves the path first
 * and reads the result.
 */
#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace engine {

namespace {

std::string SizeText(std::size_t bytes) {
  // Whole multiples print in MiB: 16 << 20 gives "16 MiB", while 1500000 gives "1500000 bytes".
  if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0) return fmt::format("{} MiB", bytes >> 20);
  return fmt::format("{} bytes", bytes);
}

// Closes the descriptor on every return path.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::optional<std::filesystem::path> ResolveInside(const std::filesystem::path& root,
                                                   const std::filesystem::path& relative, std::string& error) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::weakly_canonical(root, ec);
  // An absolute second path replaces root in this join; the comparison below then decides whether
  // it lies inside.
  const std::filesystem::path full = ec ? std::filesystem::path() : std::filesystem::weakly_canonical(root / relative, ec);
  if (ec) {
    error = fmt::format("cannot be resolved: {}", ec.message());
    return std::nullopt;
  }
  // A link inside the folder may still point outside it.
  auto [baseEnd, fullAt] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
  // Compares whole path components, not characters: with base /data/a, the path /data/ab stops at
  // a against ab and is refused.
  if (baseEnd != base.end()) {
    error = "leads outside the folder";
    return std::nullopt;
  }
  return full;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, std::string& error, std::size_t maxBytes) {
  // Non-blocking, so opening a FIFO with no writer returns at once instead of waiting.
  Fd in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (in.fd < 0) {
    error = fmt::format("cannot be opened ({})", std::strerror(errno));
    return std::nullopt;
  }
  struct stat info {};
  // Asks the open descriptor rather than the path, so the file checked is the one read even if the
  // name is replaced meanwhile.
  if (::fstat(in.fd, &info) != 0) {
    error = fmt::format("cannot be read ({})", std::strerror(errno));
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    error = S_ISDIR(info.st_mode) ? "is a directory" : "is not a regular file";
    return std::nullopt;
  }
  if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
    error = fmt::format("is larger than {}", SizeText(maxBytes));
    return std::nullopt;
  }
  std::string text;
  text.resize(static_cast<std::size_t>(info.st_size));
  std::size_t have = 0;
  // The file may change while it is read: stop at the cap however long it grows.
  for (;;) {
    // A full buffer still grows, because only a read of 0 bytes proves the end. A 10-byte file
    // fills 10, grows to 4096 under the default cap, reads 0 and is cut back to 10.
    if (have == text.size()) {
      if (text.size() > maxBytes) {
        error = fmt::format("is larger than {}", SizeText(maxBytes));
        return std::nullopt;
      }
      // Room for one byte past the cap tells a file exactly at the limit from one that outgrew it.
      text.resize(std::min(maxBytes + 1, std::max<std::size_t>(text.size() * 2, 4096)));
    }
    const ssize_t got = ::read(in.fd, text.data() + have, text.size() - have);
    if (got < 0) {
      // A signal interrupted the read before it got any data, so it is tried again.
      if (errno == EINTR) continue;
      error = fmt::format("cannot be read ({})", std::strerror(errno));
      return std::nullopt;
    }
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  if (have > maxBytes) {
    error = fmt::format("is larger than {}", SizeText(maxBytes));
    return std::nullopt;
  }
  text.resize(have);
  return text;
}

}  // namespace engine
