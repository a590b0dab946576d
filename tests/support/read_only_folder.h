#pragma once
// Makes a folder read-only for this process the way read-only storage is: for a user the
// write bits go; root ignores those, so it gets a read-only bind mount of the folder onto
// itself in a mount namespace of its own, which goes away with the process whatever happens.
// Both are undone when the owner goes, so the folder can be removed.

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace qbtest {

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::filesystem::path folder) : _folder(std::move(folder)) {
    if (::geteuid() != 0) {
      ChangeModes(false);
    } else if (!Mount()) {
      return;
    }
    const std::filesystem::path probe = _folder / "write-probe";
    if (std::ofstream(probe)) {
      std::error_code ignored;
      std::filesystem::remove(probe, ignored);
      _problem = "the folder is still writable";
    }
  }
  ~ReadOnlyFolder() {
    if (_mounted) ::umount2(_folder.c_str(), MNT_DETACH);
    if (::geteuid() != 0) ChangeModes(true);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  /// Why the folder could not be made read-only here (for a skip), or empty.
  const std::string& Problem() const { return _problem; }

 private:
  void ChangeModes(bool writable) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const fs::perm_options how = writable ? fs::perm_options::add : fs::perm_options::remove;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(_folder, ec)) files.push_back(entry.path());
    for (const fs::path& file : files) fs::permissions(file, write, how, ec);
    fs::permissions(_folder, write, how, ec);
  }
  bool Mount() {
    const char* folder = _folder.c_str();
    if (::unshare(CLONE_NEWNS) != 0) return Fail("unshare(CLONE_NEWNS)");
    // Private, so the mount stays in this process's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Fail("making mounts private");
    if (::mount(folder, folder, nullptr, MS_BIND, nullptr) != 0) return Fail("bind mount");
    _mounted = true;
    if (::mount(nullptr, folder, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return Fail("read-only remount");
    return true;
  }
  bool Fail(const char* step) {
    _problem = std::string("running as root, a read-only folder needs a mount: ") + step + " failed (" +
               std::strerror(errno) + ")";
    return false;
  }

  std::filesystem::path _folder;
  std::string _problem;
  bool _mounted = false;
};

}  // namespace qbtest
