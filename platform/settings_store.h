#pragma once
// Stored player settings: a string key-value store kept in memory and saved to SQLite
// by a background writer, so a frame never waits on the disk.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/console.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Changes to save, by key: a value to store or a deletion. A cleared batch keeps its keys'
/// slots and their strings' room, so handing the same records over every second allocates
/// nothing once each has been seen.
class SettingsBatch {
 public:
  SettingsBatch() = default;
  /// The given changes (nullopt deletes the key), for preparing a file.
  SettingsBatch(std::initializer_list<std::pair<std::string, std::optional<std::string>>> changes) {
    for (const auto& [key, value] : changes) value ? Set(key, *value) : Delete(key);
  }

  /// Stores `value` under `key`, replacing what the batch held for it.
  void Set(std::string_view key, std::string_view value);
  /// Deletes `key`, replacing what the batch held for it.
  void Delete(std::string_view key);
  bool empty() const { return _live == 0; }
  std::size_t size() const { return _live; }
  /// Forgets every change; slots stay for the next batch (up to kKeptSlots unused ones).
  void clear();
  /// Takes the changes of `older` for keys this batch does not hold (newer values win) and
  /// clears `older`.
  void TakeOlder(SettingsBatch& older);
  void swap(SettingsBatch& other) noexcept {
    _slots.swap(other._slots);
    std::swap(_live, other._live);
  }
  /// Calls `visit(key, value)` in key order; `value` is null for a deletion.
  template <class F>
  void ForEach(F&& visit) const {
    for (const Slot& slot : _slots) {
      if (slot.state != State::Unused) visit(std::string_view(slot.key), slot.state == State::Stored ? &slot.value : nullptr);
    }
  }
  /// The value `key` is set to (nullopt when deleted or untouched), for tests.
  std::optional<std::string_view> Find(std::string_view key) const;

  /// Unused slots kept over a clear; beyond this they are freed, so one-off keys do not pile up.
  static constexpr std::size_t kKeptSlots = 64;

 private:
  enum class State : unsigned char { Unused, Stored, Deleted };
  struct Slot {
    std::string key;
    std::string value;
    State state = State::Unused;
  };
  Slot& SlotFor(std::string_view key);

  std::vector<Slot> _slots;  // sorted by key
  std::size_t _live = 0;
};

/// One SQLite connection to a settings file, checked on open. Used by one thread at a time.
/// The database could not be used for a reason outside the file (another process holds its
/// lock, no permission, an I/O error): the file may well be healthy and must be left alone.
class SettingsUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SettingsDatabase {
 public:
  using Batch = SettingsBatch;
  enum class Access { ReadWrite, ReadOnly };

  /// Opens or creates `file` and checks its health and schema; throws std::runtime_error
  /// saying what was wrong with it, or SettingsUnavailable when it could not be reached (also
  /// when it can be read but not written). ReadOnly reads an existing file and writes nothing
  /// to it or beside it, for a folder the game may not write: Commit then throws.
  explicit SettingsDatabase(const std::filesystem::path& file, Access access = Access::ReadWrite);

  /// Every stored row.
  std::vector<std::pair<std::string, std::string>> ReadAll() const;

  /// Saves `batch` in one transaction; on failure rolls back and throws std::runtime_error.
  void Commit(const Batch& batch);
  /// Moves the write-ahead log into the file and empties it, giving its disk space back: after
  /// a failed commit on a full disk the log is what fills it. False when it could not.
  bool TruncateLog();
  /// What was mended (a rebuilt key index) or, read only, read around when the file was opened; or empty.
  const std::string& Repaired() const { return _repaired; }

 private:
  struct CloseDb {
    void operator()(sqlite3* db) const;
  };
  struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

  Statement Prepare(const char* sql) const;
  void Connect(const std::filesystem::path& file, bool immutable);
  void Validate();
  void Step(sqlite3_stmt* statement);
  void RepairIndex();
  int Count(const char* sql) const;

  // Declared first so it is closed after every statement is finalized.
  std::unique_ptr<sqlite3, CloseDb> _db;
  Statement _begin, _commit, _rollback, _upsert, _delete;
  std::string _indexFault;
  std::string _repaired;
  bool _readOnly = false;
  bool _tableExists = false;
};

/// The player's stored settings. Reads and writes touch memory; EndFrame hands the
/// frame's changes to a writer thread. Every call is for the main thread.
/// A build without threads (the browser page served without cross-origin isolation) has no
/// writer: EndFrame commits the frame's changes itself, to an in-memory file system, so a
/// frame still never waits on a disk.
/// Who writes the file: a writer thread, or EndFrame itself (builds without threads).
enum class SettingsWriter { Thread, Inline };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr SettingsWriter kDefaultSettingsWriter = SettingsWriter::Inline;
#else
inline constexpr SettingsWriter kDefaultSettingsWriter = SettingsWriter::Thread;
#endif

class SettingsStore {
 public:
  /// Loads `<dataDir>/settings.sqlite3`, moving a damaged file aside and starting fresh;
  /// keeps settings in memory only when no file can be used, and when the file can be read but
  /// not written (read-only storage: it is loaded, nothing is written). Problems go to `console`.
  SettingsStore(std::filesystem::path dataDir, Console& console,
                SettingsWriter writer = kDefaultSettingsWriter);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// The stored value of `key`, or `fallback` when there is none.
  std::string GetString(std::string_view key, std::string_view fallback = "") const;
  /// Stores `value` under `key`; saved at the end of the frame.
  void SetString(std::string_view key, std::string_view value);
  /// True when `key` has a value.
  bool HasKey(std::string_view key) const;
  /// Removes `key`; saved at the end of the frame.
  void DeleteKey(std::string_view key);

  /// Writes a value's text into the string it is given (empty at the call); left empty, nothing
  /// is stored. Writing into the store's own buffer keeps the hand-over free of allocations.
  using Producer = std::function<void(std::string& out)>;
  /// Stores under `key` the text `produce` writes, made only when the changes are next handed
  /// to the writer or the key is read: a record changed on every hit is written out once.
  /// `produce` is kept (copied on the key's first use) until ForgetLater.
  void SetLater(std::string_view key, const Producer& produce);
  /// Where a caller that marks one key over and over keeps its entry, so a mark after the
  /// first finds it without a look-up by key. Any ForgetLater makes it look the key up again.
  class LaterMark {
    friend class SettingsStore;
    void* _entry = nullptr;
    std::uint64_t _epoch = 0;
  };
  void SetLater(std::string_view key, const Producer& produce, LaterMark& mark);
  /// Stores what `key`'s producer would give now and forgets the producer.
  void ForgetLater(std::string_view key);

  /// Seconds between two hand-overs to the writer while nothing asks for one sooner.
  static constexpr double kSaveInterval = 1.0;
  /// Ends a frame at `now` seconds: hands the changes over when kSaveInterval has passed since
  /// the last hand-over or SaveAtFrameEnd asked for it, so the disk sees at most a commit a second.
  void EndFrameAt(double now);
  /// The next EndFrameAt hands everything over and waits until it is on disk: for the moments a
  /// player must not lose (a purchase, an unlock, a won level, going to the background).
  void SaveAtFrameEnd() { _saveAtFrameEnd = true; }

  /// Hands this frame's changes to the writer and reports its failed saves. Never blocks on disk.
  void EndFrame();
  /// Blocks until everything handed over so far is written. For tests and shutdown only.
  void WaitIdle();
  /// Hands over what is left, waits for the writer and closes the file. Later changes
  /// stay in memory only.
  void Close();

  /// Called after each batch of changes is committed (on the writer thread when there is
  /// one): where the file system needs a flush of its own, as the browser's does.
  void OnCommitted(std::function<void()> listener);

  /// The settings file this store uses.
  const std::filesystem::path& File() const { return _file; }
  /// Why nothing of this run will be kept although a folder was given (it is read-only, or
  /// no file in it can be used), as said once on the console; empty when changes are saved
  /// or memory only was asked for.
  const std::string& NotKept() const { return _notKept; }

 private:
  void Open();
  // Loads a file that cannot be written (`why`), without writing to it; the error when it
  // cannot be read either.
  std::optional<std::string> ReadOnly(const std::string& why);
  // Says why settings stay in memory this run.
  void KeepInMemory(std::string message);
  bool MoveAside(std::string_view problem);
  void ReportErrors(std::vector<std::string> errors);
  void WriterLoop();
  void ProduceLater();
  void ProduceLater(std::string_view key) const;
  // Commits `batch` with the earlier failed changes; keeps them for a retry on failure and
  // returns the error to report.
  std::optional<std::string> CommitBatch(SettingsBatch& batch, bool last);
  // After a failed commit: frees the log and tries once more. Returns the first failure to
  // report (later ones while still failing are not repeated) and plans the next retry.
  std::optional<std::string> AfterFailedCommit(SettingsBatch& batch, const std::string& error, bool last);
  // Hands _frameChanges to the writer as _pending (under _mutex); what the writer has not
  // taken yet is merged in, the newer values winning.
  void HandOver();
  // After a commit that worked: says once that saving works again.
  void AfterCommit();
  // True when kept changes wait and their retry is due.
  bool RetryDue() const;

  std::filesystem::path _dataDir;
  std::filesystem::path _file;
  Console& _console;
  std::string _notKept;
  std::map<std::string, std::string, std::less<>> _values;
  // Three batches take turns (filling, handed over, being written), each keeping its room.
  SettingsBatch _frameChanges;
  struct Later {
    Producer produce;
    bool stale = false;
  };
  std::map<std::string, Later, std::less<>> _later;
  std::vector<std::pair<const std::string, Later>*> _stale;  // entries of _later marked since produced
  std::uint64_t _laterEpoch = 1;  // bumped when an entry of _later goes, so no LaterMark points at it
  std::string _produced;  // what a producer writes at a hand-over
  bool _saveAtFrameEnd = false;
  std::optional<double> _lastHandOver;
  // Empty when settings live in memory only. Only the writer uses it while the writer runs.
  std::optional<SettingsDatabase> _db;

  // Shared with the writer; never held while the writer touches the disk.
  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  SettingsBatch _pending;
  // Writer side: the batch being written, and changes whose save failed (they ride along
  // with the next batch).
  SettingsBatch _writing;
  SettingsBatch _failed;
  std::vector<std::string> _errors;
  std::vector<std::string> _notes;  // plain console lines from the writer
  // While commits fail: the retry's back-off and when it is due. Writer side, like _failed.
  bool _failing = false;
  double _retryDelay = 0.0;
  std::chrono::steady_clock::time_point _retryAt;
  bool _busy = false;
  bool _stopping = false;
  std::function<void()> _committed;
  std::thread _writer;
};

}  // namespace engine
