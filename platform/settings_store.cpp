#include "platform/settings_store.h"

#include <sqlite3.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kOpenBusyMilliseconds = 1000;


// A busy or locked file, a refused permission or an I/O error says nothing about the
// file's contents, so it must not get the file moved aside as damaged.
bool OutsideTheFile(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
  std::string message = fmt::format("{}: {}", what, db ? sqlite3_errmsg(db) : "out of memory");
  if (!db || OutsideTheFile(sqlite3_extended_errcode(db))) throw SettingsUnavailable(message);
  throw std::runtime_error(message);
}

std::string_view ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  // Bytes after the text call: it may convert the value first.
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
  return text ? std::string_view(text, size) : std::string_view();
}

bool SameType(std::string_view type, const char* expected) {
  return type.size() == std::char_traits<char>::length(expected) &&
         strncasecmp(type.data(), expected, type.size()) == 0;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
  fs::path result = file;
  result += suffix;
  return result;
}

// `file` as an SQLite URI with `query`; bytes that URIs read otherwise are escaped.
std::string FileUri(const fs::path& file, std::string_view query) {
  std::string uri = "file:";
  for (const char c : file.string()) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '%' || byte == '?' || byte == '#' || byte <= ' ' || byte >= 0x7f)
      uri += fmt::format("%{:02X}", byte);
    else
      uri += c;
  }
  uri += '?';
  uri += query;
  return uri;
}

bool WritableFolder(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  return ::access(folder.c_str(), W_OK) == 0;
}

// True when the write-ahead log beside `file` may hold commits the file itself lacks.
bool LogHoldsCommits(const fs::path& file) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(WithSuffix(file, "-wal"), ec);
  return ec ? ec != std::errc::no_such_file_or_directory : size > 0;
}

}  // namespace

void SettingsDatabase::CloseDb::operator()(sqlite3* db) const { sqlite3_close(db); }

void SettingsDatabase::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

SettingsDatabase::SettingsDatabase(const fs::path& file, Access access) : _readOnly(access == Access::ReadOnly) {
  Connect(file, false);
  // SQLite falls back to reading a file it may not write; the caller asks for that itself.
  if (!_readOnly && sqlite3_db_readonly(_db.get(), "main") == 1) throw SettingsUnavailable("it is read-only");
  try {
    Validate();
  } catch (const SettingsUnavailable&) {
    // A WAL file needs a shared-memory file beside it, which a read-only folder without one
    // cannot get. The file alone is then all there is, unless a log beside it holds commits.
    if (!_readOnly || WritableFolder(file) || LogHoldsCommits(file)) throw;
    Connect(file, true);
    Validate();
  }
  if (_readOnly) return;
  sqlite3_busy_timeout(_db.get(), 0);
  sqlite3_db_config(_db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, static_cast<int*>(nullptr));

  _begin = Prepare("BEGIN IMMEDIATE");
  _commit = Prepare("COMMIT");
  _rollback = Prepare("ROLLBACK");
  _upsert = Prepare(
      "INSERT INTO settings(key, value) VALUES(?1, ?2) "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  _delete = Prepare("DELETE FROM settings WHERE key = ?1");
}

void SettingsDatabase::Connect(const fs::path& file, bool immutable) {
  _db.reset();
  sqlite3* db = nullptr;
  // NOMUTEX: one thread at a time uses the connection, handed over under the store's mutex.
  int flags = SQLITE_OPEN_NOMUTEX | (_readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  std::string name = file.string();
  if (immutable) {
    flags |= SQLITE_OPEN_URI;
    name = FileUri(file, "immutable=1");
  }
  const int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
  _db.reset(db);
  if (rc != SQLITE_OK) Fail(db, "it cannot be opened");

  // Until the file is known good, closing must not checkpoint its WAL into it: a damaged
  // file is moved aside exactly as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
  // A game still quitting may hold the lock for a moment. Later commits do not wait: they
  // run on the writer thread and a failed one is retried with the next frame's batch.
  sqlite3_busy_timeout(db, kOpenBusyMilliseconds);
}

SettingsDatabase::Statement SettingsDatabase::Prepare(const char* sql) const {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(_db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
      SQLITE_OK)
    Fail(_db.get(), fmt::format("'{}' failed", sql));
  return Statement(statement);
}

void SettingsDatabase::Validate() {
  sqlite3* db = _db.get();
  // Read-only checks come first, so nothing is written to a file that is then moved aside.
  {
    const auto unreadable = [db] {
      const int code = sqlite3_errcode(db);
      Fail(db, code == SQLITE_NOTADB    ? "it is not a SQLite database"
               : code == SQLITE_CORRUPT ? "it is damaged"
                                        : "it cannot be read");
    };
    // integrity_check, not quick_check: only it compares the key index with the table, and a
    // damaged index lets a second row of the same key in.
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &raw, nullptr) != SQLITE_OK) unreadable();
    const Statement check(raw);
    if (sqlite3_step(raw) != SQLITE_ROW) unreadable();
    const std::string first(ColumnText(raw, 0));
    if (first != "ok") {
      // Only the index is wrong when every fault names it: that is mended from the table.
      bool onlyIndex = true;
      for (int rc = SQLITE_ROW; rc == SQLITE_ROW; rc = sqlite3_step(raw)) {
        onlyIndex = onlyIndex && ColumnText(raw, 0).find(" index ") != std::string_view::npos;
      }
      if (!onlyIndex) throw std::runtime_error(fmt::format("it is damaged: integrity_check says {}", first));
      _indexFault = first;
    }
  }

  bool tableExists = false;
  {
    const Statement columns = Prepare("PRAGMA table_info(settings)");
    // Rows are (cid, name, type, notnull, default, pk).
    bool keyOk = false, valueOk = false;
    int count = 0;
    for (int rc; (rc = sqlite3_step(columns.get())) != SQLITE_DONE;) {
      if (rc != SQLITE_ROW) Fail(db, "its schema cannot be read");
      ++count;
      const std::string_view name = ColumnText(columns.get(), 1);
      const std::string_view type = ColumnText(columns.get(), 2);
      const bool notNull = sqlite3_column_int(columns.get(), 3) != 0;
      const int pk = sqlite3_column_int(columns.get(), 5);
      if (name == "key") keyOk = SameType(type, "TEXT") && pk == 1;
      if (name == "value") valueOk = SameType(type, "TEXT") && notNull && pk == 0;
    }
    tableExists = count > 0;
    if (tableExists && (count != 2 || !keyOk || !valueOk))
      throw std::runtime_error(
          "its 'settings' table has the wrong schema (expected key TEXT PRIMARY KEY, "
          "value TEXT NOT NULL)");
  }
  _tableExists = tableExists;
  if (_readOnly) {
    // ReadAll goes past the index anyway and lets the newest row of a key win.
    if (!_indexFault.empty())
      _repaired = fmt::format("its key index is damaged ({}); read the rows past it, keeping the newest of each key",
                              _indexFault);
    return;
  }

  {
    const Statement mode = Prepare("PRAGMA journal_mode=WAL");
    if (sqlite3_step(mode.get()) != SQLITE_ROW) Fail(db, "it cannot switch to WAL journal mode");
    const std::string_view result = ColumnText(mode.get(), 0);
    if (!SameType(result, "wal"))
      throw std::runtime_error(fmt::format("it cannot use WAL journal mode (got '{}')", result));
  }
  // FULL, not the usual NORMAL for WAL: commits run on the writer thread, so the fsync per
  // commit costs the frame nothing, and it keeps committed batches through a power loss or
  // OS crash too (NORMAL only survives an app crash).
  if (sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK)
    Fail(db, "it cannot set synchronous mode");
  if (!tableExists &&
      sqlite3_exec(db, "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)", nullptr,
                   nullptr, nullptr) != SQLITE_OK)
    Fail(db, "its 'settings' table cannot be created");
  _tableExists = true;
  if (!_indexFault.empty()) RepairIndex();
}

void SettingsDatabase::RepairIndex() {
  sqlite3* db = _db.get();
  // The table is read past the index; of rows sharing a key the last inserted is the newest.
  const int before = Count("SELECT count(*) FROM settings NOT INDEXED");
  // Rows are copied rather than deleted: a delete would have to find them in the broken index.
  const char* mend =
      "BEGIN IMMEDIATE;"
      "CREATE TABLE settings_mended(key TEXT PRIMARY KEY, value TEXT NOT NULL);"
      "INSERT INTO settings_mended SELECT key, value FROM settings NOT INDEXED WHERE rowid IN "
      "(SELECT max(rowid) FROM settings NOT INDEXED GROUP BY key);"
      "DROP TABLE settings;"
      "ALTER TABLE settings_mended RENAME TO settings;"
      "COMMIT;";
  if (sqlite3_exec(db, mend, nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string why = sqlite3_errmsg(db);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw std::runtime_error(
        fmt::format("it is damaged ({}) and its index cannot be rebuilt: {}", _indexFault, why));
  }
  const int dropped = before - Count("SELECT count(*) FROM settings");
  _repaired = fmt::format("its key index was damaged ({}); rebuilt it from the table, keeping the newest of {} "
                          "duplicated row(s)",
                          _indexFault, dropped);
}

int SettingsDatabase::Count(const char* sql) const {
  const Statement count = Prepare(sql);
  return sqlite3_step(count.get()) == SQLITE_ROW ? sqlite3_column_int(count.get(), 0) : 0;
}

std::vector<std::pair<std::string, std::string>> SettingsDatabase::ReadAll() const {
  if (!_tableExists) return {};
  // In the order written, past the key index: where the index is damaged and a key has two
  // rows, the later (newer) one comes last.
  const Statement select = Prepare("SELECT key, value FROM settings NOT INDEXED ORDER BY rowid");
  std::vector<std::pair<std::string, std::string>> rows;
  for (int rc; (rc = sqlite3_step(select.get())) != SQLITE_DONE;) {
    if (rc != SQLITE_ROW) Fail(_db.get(), "its rows cannot be read");
    rows.emplace_back(ColumnText(select.get(), 0), ColumnText(select.get(), 1));
  }
  return rows;
}

void SettingsDatabase::Step(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) {
    // The message goes away with the reset.
    std::string error =
        fmt::format("'{}' failed: {}", sqlite3_sql(statement), sqlite3_errmsg(_db.get()));
    sqlite3_reset(statement);
    throw std::runtime_error(std::move(error));
  }
  sqlite3_reset(statement);
}

SettingsBatch::Slot& SettingsBatch::SlotFor(std::string_view key) {
  const auto it = std::lower_bound(_slots.begin(), _slots.end(), key,
                                   [](const Slot& slot, std::string_view k) { return slot.key < k; });
  if (it != _slots.end() && it->key == key) return *it;
  return *_slots.insert(it, Slot{std::string(key), std::string(), State::Unused});
}

void SettingsBatch::Set(std::string_view key, std::string_view value) {
  Slot& slot = SlotFor(key);
  if (slot.state == State::Unused) ++_live;
  slot.state = State::Stored;
  slot.value.assign(value);
}

void SettingsBatch::Delete(std::string_view key) {
  Slot& slot = SlotFor(key);
  if (slot.state == State::Unused) ++_live;
  slot.state = State::Deleted;
}

void SettingsBatch::clear() {
  if (_slots.size() - _live > kKeptSlots)
    std::erase_if(_slots, [](const Slot& slot) { return slot.state == State::Unused; });
  for (Slot& slot : _slots) slot.state = State::Unused;
  _live = 0;
}

void SettingsBatch::TakeOlder(SettingsBatch& older) {
  older.ForEach([this](std::string_view key, const std::string* value) {
    Slot& slot = SlotFor(key);
    if (slot.state != State::Unused) return;
    ++_live;
    slot.state = value ? State::Stored : State::Deleted;
    if (value) slot.value.assign(*value);
  });
  older.clear();
}

std::optional<std::string_view> SettingsBatch::Find(std::string_view key) const {
  const auto it = std::lower_bound(_slots.begin(), _slots.end(), key,
                                   [](const Slot& slot, std::string_view k) { return slot.key < k; });
  if (it == _slots.end() || it->key != key || it->state != State::Stored) return std::nullopt;
  return std::string_view(it->value);
}

void SettingsDatabase::Commit(const Batch& batch) {
  if (_readOnly) throw std::runtime_error("it is open for reading only");
  if (batch.empty()) return;
  Step(_begin.get());
  try {
    batch.ForEach([this](std::string_view key, const std::string* value) {
      sqlite3_stmt* statement = value ? _upsert.get() : _delete.get();
      // SQLITE_STATIC: the batch outlives the step, and every step binds afresh first.
      int rc =
          sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
      if (rc == SQLITE_OK && value)
        rc = sqlite3_bind_text64(statement, 2, value->data(), value->size(), SQLITE_STATIC,
                                 SQLITE_UTF8);
      if (rc != SQLITE_OK) Fail(_db.get(), "binding a setting failed");
      Step(statement);
    });
    Step(_commit.get());
  } catch (...) {
    // A failed COMMIT can leave the transaction open.
    if (!sqlite3_get_autocommit(_db.get())) {
      sqlite3_step(_rollback.get());
      sqlite3_reset(_rollback.get());
    }
    throw;
  }
}

bool SettingsDatabase::TruncateLog() {
  if (_readOnly) return false;
  return sqlite3_wal_checkpoint_v2(_db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
}

SettingsStore::SettingsStore(fs::path dataDir, Console& console, SettingsWriter writer)
    : _dataDir(std::move(dataDir)), _file(_dataDir / "settings.sqlite3"), _console(console) {
  Open();
  if (_db && writer == SettingsWriter::Thread) _writer = std::thread([this] { WriterLoop(); });
}

void SettingsStore::OnCommitted(std::function<void()> listener) {
  const std::lock_guard lock(_mutex);
  _committed = std::move(listener);
}

SettingsStore::~SettingsStore() { Close(); }

void SettingsStore::Open() {
  if (_dataDir.empty()) return;  // asked for memory only; not the working directory
  std::error_code ec;
  fs::create_directories(_dataDir, ec);
  if (ec) {
    KeepInMemory(fmt::format("Settings: cannot create folder '{}' ({}); settings are kept in memory only",
                             _dataDir.string(), ec.message()));
    return;
  }

  bool unreachable = false;
  const auto tryOpen = [this, &unreachable]() -> std::optional<std::string> {
    try {
      _db.emplace(_file);
      for (auto& [key, value] : _db->ReadAll()) _values.insert_or_assign(key, std::move(value));
      if (!_db->Repaired().empty()) _console.Error(fmt::format("Settings: '{}': {}", _file.string(), _db->Repaired()));
      return std::nullopt;
    } catch (const std::exception& e) {
      _db.reset();
      _values.clear();
      unreachable = dynamic_cast<const SettingsUnavailable*>(&e) != nullptr;
      return e.what();
    }
  };

  std::optional<std::string> problem = tryOpen();
  if (!problem) return;
  if (unreachable) {
    // Left where it is: nothing written this run can overwrite what it holds.
    std::string why = *problem;
    if (fs::exists(_file, ec)) {
      const std::optional<std::string> unread = ReadOnly(why);
      if (!unread) return;
      why += fmt::format("; reading it alone: {}", *unread);
    }
    KeepInMemory(fmt::format("Settings: '{}' cannot be used now ({}); settings are kept in memory only",
                             _file.string(), why));
    return;
  }
  if (!fs::exists(_file, ec)) {
    KeepInMemory(fmt::format("Settings: cannot create '{}' ({}); settings are kept in memory only", _file.string(),
                             *problem));
    return;
  }
  if (!MoveAside(*problem)) return;
  if (std::optional<std::string> fresh = tryOpen())
    KeepInMemory(fmt::format("Settings: cannot create a fresh '{}' ({}); settings are kept in memory only",
                             _file.string(), *fresh));
}

std::optional<std::string> SettingsStore::ReadOnly(const std::string& why) {
  try {
    const SettingsDatabase db(_file, SettingsDatabase::Access::ReadOnly);
    for (auto& [key, value] : db.ReadAll()) _values.insert_or_assign(key, std::move(value));
    if (!db.Repaired().empty()) _console.Error(fmt::format("Settings: '{}': {}", _file.string(), db.Repaired()));
  } catch (const std::exception& e) {
    _values.clear();
    return e.what();
  }
  // The connection is closed at once: this run writes nothing, so nothing needs it.
  KeepInMemory(fmt::format("Settings: '{}' cannot be written ({}); loaded what it holds, but progress will not be "
                           "kept this run",
                           _file.string(), why));
  return std::nullopt;
}

void SettingsStore::KeepInMemory(std::string message) {
  _console.Error(message);
  _notKept = std::move(message);
}

bool SettingsStore::MoveAside(std::string_view problem) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  fs::path aside = WithSuffix(_file, fmt::format(".corrupt-{}", seconds));
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec); ++n)
    aside = WithSuffix(_file, fmt::format(".corrupt-{}-{}", seconds, n));

  // The -wal and -shm files go too: a fresh file must never pick up the old one's WAL.
  fs::rename(_file, aside, ec);
  for (const char* suffix : {"-wal", "-shm"}) {
    const fs::path side = WithSuffix(_file, suffix);
    std::error_code sideEc;
    if (!ec && fs::exists(side, sideEc)) fs::rename(side, WithSuffix(aside, suffix), ec);
  }
  if (ec) {
    KeepInMemory(fmt::format(
        "Settings: '{}' is unusable ({}) and cannot be moved aside ({}); settings are kept in "
        "memory only",
        _file.string(), problem, ec.message()));
    return false;
  }
  _console.Error(fmt::format("Settings: '{}' is unusable ({}); moved it to '{}' and started fresh",
                             _file.string(), problem, aside.string()));
  return true;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
  ProduceLater(key);
  const auto it = _values.find(key);
  return std::string(it != _values.end() ? std::string_view(it->second) : fallback);
}

bool SettingsStore::HasKey(std::string_view key) const {
  ProduceLater(key);
  return _values.contains(key);
}

void SettingsStore::SetLater(std::string_view key, const Producer& produce) {
  LaterMark mark;
  SetLater(key, produce, mark);
}

void SettingsStore::SetLater(std::string_view key, const Producer& produce, LaterMark& mark) {
  using Entry = std::pair<const std::string, Later>;
  if (!mark._entry || mark._epoch != _laterEpoch) {
    auto it = _later.find(key);
    if (it == _later.end()) it = _later.emplace(std::string(key), Later{produce, false}).first;
    mark._entry = &*it;
    mark._epoch = _laterEpoch;
  }
  Entry& entry = *static_cast<Entry*>(mark._entry);
  if (entry.second.stale) return;
  entry.second.stale = true;
  _stale.push_back(&entry);
}

void SettingsStore::ForgetLater(std::string_view key) {
  const auto it = _later.find(key);
  if (it == _later.end()) return;
  ProduceLater(key);
  std::erase(_stale, &*it);
  _later.erase(it);
  ++_laterEpoch;
}

void SettingsStore::ProduceLater() {
  // Indexed: a producer may read another stale key, which is then made and marked fresh.
  for (std::size_t i = 0; i < _stale.size(); ++i) {
    auto& [key, later] = *_stale[i];
    if (!later.stale) continue;
    later.stale = false;
    _produced.clear();
    later.produce(_produced);
    if (!_produced.empty()) SetString(key, _produced);
  }
  _stale.clear();
}

// A read sees what the producer would give now, as if it had been stored at the change.
void SettingsStore::ProduceLater(std::string_view key) const {
  if (_stale.empty()) return;
  auto it = _later.find(key);
  if (it == _later.end() || !it->second.stale) return;
  auto& self = const_cast<SettingsStore&>(*this);  // the values are what they were; only their text is late
  auto& later = self._later.find(key)->second;
  later.stale = false;
  // Its own buffer: the read may come from inside another producer writing into _produced.
  std::string text;
  later.produce(text);
  if (!text.empty()) self.SetString(key, text);
}

void SettingsStore::EndFrameAt(double now) {
  const bool urgent = _saveAtFrameEnd;
  // A clock that went back also saves: waiting for it to catch up could take as long.
  if (!urgent && _lastHandOver && now - *_lastHandOver < kSaveInterval && now >= *_lastHandOver) return;
  _saveAtFrameEnd = false;
  _lastHandOver = now;
  EndFrame();
  if (urgent) WaitIdle();
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  const auto it = _values.find(key);
  if (it == _values.end())
    _values.emplace(key, value);
  else if (it->second == value)
    return;
  else
    it->second.assign(value);

  _frameChanges.Set(key, value);
}

void SettingsStore::DeleteKey(std::string_view key) {
  const auto it = _values.find(key);
  if (it == _values.end()) return;
  _values.erase(it);
  _frameChanges.Delete(key);
}

void SettingsStore::EndFrame() {
  ProduceLater();
  std::vector<std::string> errors;
  if (_writer.joinable()) {
    bool handed = false;
    {
      const std::lock_guard lock(_mutex);
      if (!_frameChanges.empty()) {
        HandOver();
        handed = true;
      }
      errors.swap(_errors);
    }
    if (handed) _wake.notify_one();
  } else if (_db && (!_frameChanges.empty() || RetryDue())) {
    if (std::optional<std::string> error = CommitBatch(_frameChanges, false)) errors.push_back(*error);
  }
  std::vector<std::string> notes;
  {
    const std::lock_guard lock(_mutex);
    notes.swap(_notes);
  }
  for (const std::string& note : notes) _console.Log(note);
  // What is left is unsaved when memory only; its room is kept for the next frame.
  _frameChanges.clear();
  ReportErrors(std::move(errors));
}

void SettingsStore::HandOver() {
  // The writer sees a single batch however far behind it is.
  _frameChanges.TakeOlder(_pending);
  _pending.swap(_frameChanges);
}

void SettingsStore::WaitIdle() {
  if (!_writer.joinable()) return;
  std::unique_lock lock(_mutex);
  _idle.wait(lock, [this] { return _pending.empty() && !_busy; });
}

void SettingsStore::Close() {
  ProduceLater();
  if (_writer.joinable()) {
    {
      const std::lock_guard lock(_mutex);
      HandOver();
      _stopping = true;
    }
    _wake.notify_one();
    _writer.join();
  } else if (_db && (!_frameChanges.empty() || !_failed.empty())) {
    if (std::optional<std::string> error = CommitBatch(_frameChanges, true)) _errors.push_back(*error);
  }
  _frameChanges.clear();
  // The writer is gone; nothing else touches _errors now.
  std::vector<std::string> errors;
  errors.swap(_errors);
  ReportErrors(std::move(errors));
  _db.reset();
}

void SettingsStore::ReportErrors(std::vector<std::string> errors) {
  for (const std::string& error : errors) _console.Error(error);
}

void SettingsStore::WriterLoop() {
  std::unique_lock lock(_mutex);
  for (;;) {
    const auto wanted = [this] { return !_pending.empty() || _stopping; };
    // Kept changes are retried on their own when nothing new comes to carry them.
    if (_failed.empty()) {
      _wake.wait(lock, wanted);
    } else {
      _wake.wait_until(lock, _retryAt, wanted);
    }
    // Close hands everything over as it sets _stopping, so this pass is the last.
    const bool last = _stopping;
    _writing.swap(_pending);
    _busy = true;
    lock.unlock();
    std::optional<std::string> error = CommitBatch(_writing, last);
    lock.lock();
    _busy = false;
    if (error) _errors.push_back(std::move(*error));
    _idle.notify_all();
    if (last) return;
  }
}

namespace {
constexpr double kFirstRetrySeconds = 0.25;
constexpr double kLongestRetrySeconds = 30.0;
}  // namespace

std::optional<std::string> SettingsStore::AfterFailedCommit(SettingsBatch& batch, const std::string& error,
                                                            bool last) {
  // A full disk is usually full of the log: give its space back and try again at once.
  if (_db->TruncateLog()) {
    try {
      _db->Commit(batch);
      batch.clear();
      AfterCommit();
      return std::nullopt;
    } catch (const std::exception&) {
    }
  }
  // Nothing is dropped: the changes stay in memory and ride along with every later commit.
  const std::size_t kept = batch.size();
  _failed.swap(batch);
  _retryDelay = _failing ? std::min(_retryDelay * 2.0, kLongestRetrySeconds) : kFirstRetrySeconds;
  _retryAt = std::chrono::steady_clock::now() +
             std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(_retryDelay));
  if (last) {
    return fmt::format("Settings: saving {} change(s) to '{}' failed ({}); they are lost as the game closes", kept,
                       _file.string(), error);
  }
  if (_failing) return std::nullopt;  // said once, until it works again
  _failing = true;
  return fmt::format("Settings: saving {} change(s) to '{}' failed ({}); keeping them in memory and retrying", kept,
                     _file.string(), error);
}

void SettingsStore::AfterCommit() {
  if (!_failing) return;
  _failing = false;
  _retryDelay = 0.0;
  const std::string note = fmt::format("Settings: saving to '{}' works again; nothing was lost", _file.string());
  const std::lock_guard lock(_mutex);
  _notes.push_back(note);
}

bool SettingsStore::RetryDue() const {
  return !_failed.empty() && std::chrono::steady_clock::now() >= _retryAt;
}

std::optional<std::string> SettingsStore::CommitBatch(SettingsBatch& batch, bool last) {
  // Only the writer (or, without one, the main thread) touches _failed and _db here.
  // Earlier failed changes are older than anything pending: pending values win.
  batch.TakeOlder(_failed);
  if (batch.empty()) return std::nullopt;
  std::optional<std::string> error;
  try {
    _db->Commit(batch);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (error) return AfterFailedCommit(batch, *error, last);
  batch.clear();
  AfterCommit();
  std::function<void()> committed;
  {
    const std::lock_guard lock(_mutex);
    committed = _committed;
  }
  if (committed) committed();
  return std::nullopt;
}

}  // namespace engine
