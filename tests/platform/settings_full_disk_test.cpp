// The stored settings on a disk that fills up: a small disk made by a file layer that refuses to
// grow the files of one folder past a budget, as a full file system does ("database or disk is full").

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Every file SQLite opens, through the system's layer, with growth past `budget` bytes in
// all (sizes summed over the open files) refused.
struct SmallDisk {
  static inline sqlite3_vfs* real = nullptr;
  static inline sqlite3_vfs vfs{};
  static inline std::mutex mutex;
  static inline std::int64_t budget = INT64_MAX;
  static inline std::int64_t used = 0;

  struct File {
    sqlite3_file base;
    std::int64_t size;
    sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

  static int Grow(File* f, std::int64_t end) {
    const std::lock_guard lock(mutex);
    if (end <= f->size) return SQLITE_OK;
    if (used + (end - f->size) > budget) return SQLITE_FULL;
    used += end - f->size;
    f->size = end;
    return SQLITE_OK;
  }
  static void Shrink(File* f, std::int64_t end) {
    const std::lock_guard lock(mutex);
    if (end >= f->size) return;
    used -= f->size - end;
    f->size = end;
  }

  static int Close(sqlite3_file* f) {
    Shrink(Of(f), 0);  // a closed file no longer counts; only the open ones are at stake here
    return Of(f)->inner()->pMethods->xClose(Of(f)->inner());
  }
  static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return Of(f)->inner()->pMethods->xRead(Of(f)->inner(), p, n, at);
  }
  static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    if (int rc = Grow(Of(f), at + n); rc != SQLITE_OK) return rc;
    return Of(f)->inner()->pMethods->xWrite(Of(f)->inner(), p, n, at);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Shrink(Of(f), size);
    return Of(f)->inner()->pMethods->xTruncate(Of(f)->inner(), size);
  }
  static int Sync(sqlite3_file* f, int flags) { return Of(f)->inner()->pMethods->xSync(Of(f)->inner(), flags); }
  static int FileSize(sqlite3_file* f, sqlite3_int64* out) {
    return Of(f)->inner()->pMethods->xFileSize(Of(f)->inner(), out);
  }
  static int Lock(sqlite3_file* f, int l) { return Of(f)->inner()->pMethods->xLock(Of(f)->inner(), l); }
  static int Unlock(sqlite3_file* f, int l) { return Of(f)->inner()->pMethods->xUnlock(Of(f)->inner(), l); }
  static int CheckReserved(sqlite3_file* f, int* out) {
    return Of(f)->inner()->pMethods->xCheckReservedLock(Of(f)->inner(), out);
  }
  static int Control(sqlite3_file* f, int op, void* arg) {
    return Of(f)->inner()->pMethods->xFileControl(Of(f)->inner(), op, arg);
  }
  static int SectorSize(sqlite3_file* f) { return Of(f)->inner()->pMethods->xSectorSize(Of(f)->inner()); }
  static int Device(sqlite3_file* f) { return Of(f)->inner()->pMethods->xDeviceCharacteristics(Of(f)->inner()); }
  static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Of(f)->inner()->pMethods->xShmMap(Of(f)->inner(), page, size, extend, out);
  }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Of(f)->inner()->pMethods->xShmLock(Of(f)->inner(), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* f) { Of(f)->inner()->pMethods->xShmBarrier(Of(f)->inner()); }
  static int ShmUnmap(sqlite3_file* f, int del) { return Of(f)->inner()->pMethods->xShmUnmap(Of(f)->inner(), del); }

  static inline const sqlite3_io_methods kMethods = {
      2,        &Close,      &Read,   &Write,  &Truncate,   &Sync,       &FileSize, &Lock, &Unlock, &CheckReserved,
      &Control, &SectorSize, &Device, &ShmMap, &ShmLock, &ShmBarrier, &ShmUnmap, nullptr, nullptr};

  static int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = Of(f);
    file->base.pMethods = nullptr;
    const int rc = real->xOpen(real, name, file->inner(), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    sqlite3_int64 size = 0;
    file->inner()->pMethods->xFileSize(file->inner(), &size);
    file->size = 0;
    {
      const std::lock_guard lock(mutex);
      used += size;
      file->size = size;
    }
    file->base.pMethods = &kMethods;
    return SQLITE_OK;
  }

  static void Install() {
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "smalldisk";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = &Open;
    sqlite3_vfs_register(&vfs, 1);
  }
  static void Uninstall() {
    sqlite3_vfs_unregister(&vfs);
    sqlite3_vfs_register(real, 1);
  }
};

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    SmallDisk::Install();
    SmallDisk::budget = INT64_MAX;
    SmallDisk::used = 0;
  }
  void TearDown() override { SmallDisk::Uninstall(); }

  qbtest::TempDir temp{"qb_full_disk"};
  Console console;
};

// The log used to fill the disk and stay full: from the first failed commit every later one
// failed too, and what was bought in the meantime was lost.
TEST_F(FullDisk, SavingGoesOnOnceTheLogIsGivenBackAndNothingIsLost) {
  ConsoleCapture capture(console);
  const auto value = [](int i) { return fmt::format("{:02}:{}", i, std::string(900, 'x')); };
  {
    // A player's earlier launches: the file holds the records, the log is empty.
    SettingsStore store(temp.path(), console);
    store.SetString("start", "1");
    for (int i = 0; i < 4; ++i) store.SetString(fmt::format("k{}", i), value(i));
  }
  {
    SettingsStore store(temp.path(), console);
    // Room for the data, not for a log that only grows.
    SmallDisk::budget = SmallDisk::used + 48 * 1024;
    for (int i = 0; i < 60; ++i) {
      store.SetString(fmt::format("k{}", i % 4), value(i));
      store.EndFrame();
      store.WaitIdle();
    }
    store.EndFrame();
  }
  SmallDisk::budget = INT64_MAX;
  SettingsStore store(temp.path(), console);
  EXPECT_EQ(store.GetString("start"), "1");
  for (int i = 56; i < 60; ++i) EXPECT_EQ(store.GetString(fmt::format("k{}", i % 4)), value(i));
  EXPECT_EQ(capture.Count(LogType::Error), 0) << "giving the log's space back was enough each time";
}

// A disk full of something else: the changes wait in memory, are retried on their own with a
// growing pause, the fault is said once and the recovery once.
TEST_F(FullDisk, ChangesWaitInMemoryAreRetriedAndTheFaultIsSaidOnce) {
  ConsoleCapture capture(console);
  {
    SettingsStore store(temp.path(), console);
    store.SetString("start", "1");
    store.EndFrame();
    store.WaitIdle();
    SmallDisk::budget = SmallDisk::used;
    for (const char* key : {"unlock", "purchase", "money"}) {
      store.SetString(key, std::string(5000, 'v'));
      store.EndFrame();
      store.WaitIdle();
    }
    store.EndFrame();
    EXPECT_EQ(capture.Count(LogType::Error), 1);
    EXPECT_TRUE(capture.Contains(LogType::Error, "database or disk is full"));

    SmallDisk::budget = INT64_MAX;  // the player frees some space; no new change comes
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!capture.Contains(LogType::Message, "works again") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      store.EndFrame();
    }
    EXPECT_TRUE(capture.Contains(LogType::Message, "works again; nothing was lost"));
    EXPECT_EQ(capture.Count(LogType::Error), 1);
  }
  SettingsStore store(temp.path(), console);
  for (const char* key : {"start", "unlock", "purchase", "money"}) EXPECT_TRUE(store.HasKey(key)) << key;
}

}  // namespace
}  // namespace engine
