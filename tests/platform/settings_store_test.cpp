/*
 * Runs SettingsStore on SQLite files in a temporary folder and checks what survives a reopen, what
 * the file holds in the meantime and what is said on the console. Changes are readable from memory
 * at once; frame ends pass them to a writer, WaitIdle waits for that writer, and closing the store
 * saves the rest. RawDb, a second connection, builds broken files, holds locks and reads what was
 * committed. Order matters: the threaded tests wait for the writer before looking into the file,
 * and a store is closed before another one checks what it kept.
 */
#include "platform/settings_store.h"
#include "tests/support/read_only_folder.h"
#include "tests/support/temp_dir.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A plain connection, for preparing and inspecting files behind the store's back.
class RawDb {
 public:
  explicit RawDb(const fs::path& file) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open(file.c_str(), &db);
    // SQLite can hand back a connection even when opening fails, so ownership is taken before the
    // result is checked.
    _db.reset(db);
    EXPECT_EQ(rc, SQLITE_OK) << file;
  }
  // Runs one or more statements separated by semicolons and stops at the first that fails. SQLite
  // allocates the error text, so it has to go back through sqlite3_free.
  void Exec(const std::string& sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(_db.get(), sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
    sqlite3_free(error);
  }
  // First column of the first row, or the error message.
  std::string Query(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(_db.get(), sql, -1, &raw, nullptr) != SQLITE_OK)
      return sqlite3_errmsg(_db.get());
    // Finalizes the statement on both returns below; sqlite3_close refuses a connection that still
    // has statements.
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(raw,
                                                                               &sqlite3_finalize);
    if (sqlite3_step(raw) != SQLITE_ROW) return sqlite3_errmsg(_db.get());
    // The text belongs to the statement, so it is copied into the returned string before the
    // statement is finalized.
    return reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
  }

 private:
  // Closing also rolls back a transaction left open and so gives up its lock.
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> _db{nullptr, &sqlite3_close};
};

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file's former contents. The temporary stream closes at the end of the statement, so
// the bytes are written out before the function returns.
void WriteBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Finds damaged files that the store has set aside, known by ".corrupt-" in their names. An empty
// result means that nothing was moved.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
      found.push_back(entry.path());
  return found;
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  qbtest::TempDir temp{"qb_settings"};
  // Initialized from temp, so it must stay declared after it.
  fs::path dir = temp.path();
  Console console;
};

TEST_F(SettingsStoreTest, ReadsWritesAndDeletesInMemory) {
  SettingsStore store(dir, console);
  EXPECT_FALSE(store.HasKey("volume"));
  // The second argument stands in for a missing key only; without it a missing key reads as an
  // empty string.
  EXPECT_EQ(store.GetString("volume", "0.8"), "0.8");
  EXPECT_EQ(store.GetString("volume"), "");

  store.SetString("volume", "0.5");
  EXPECT_TRUE(store.HasKey("volume"));
  EXPECT_EQ(store.GetString("volume", "0.8"), "0.5");

  // An empty value is a value, not a missing key.
  store.SetString("volume", "");
  EXPECT_TRUE(store.HasKey("volume"));
  EXPECT_EQ(store.GetString("volume", "0.8"), "");

  store.DeleteKey("volume");
  // Deleting an unknown key must pass silently, which the error count at the end confirms.
  store.DeleteKey("never-set");
  EXPECT_FALSE(store.HasKey("volume"));
  EXPECT_EQ(store.GetString("volume", "0.8"), "0.8");
  EXPECT_EQ(console.ErrorCount(), 0);
}

TEST_F(SettingsStoreTest, ChangesSurviveReopen) {
  {
    SettingsStore store(dir, console);
    store.SetString("overwritten", "1");
    store.SetString("deleted", "1");
    store.SetString("revived", "1");
    store.EndFrame();

    // Several changes of one key within a frame must come down to the last one: "overwritten" ends
    // as "3", "revived" survives its own deletion, and "transient" leaves no row. The frame before
    // gave the first three keys values to replace or delete.
    store.SetString("overwritten", "2");
    store.SetString("overwritten", "3");
    store.DeleteKey("deleted");
    store.DeleteKey("revived");
    store.SetString("revived", "2");
    store.SetString("transient", "1");
    store.DeleteKey("transient");
    store.EndFrame();

    // Not ended: Close must still save the frame in progress.
    store.SetString("late", "1");
  }
  SettingsStore store(dir, console);
  EXPECT_EQ(store.GetString("overwritten"), "3");
  EXPECT_FALSE(store.HasKey("deleted"));
  EXPECT_EQ(store.GetString("revived"), "2");
  EXPECT_FALSE(store.HasKey("transient"));
  EXPECT_EQ(store.GetString("late"), "1");
  EXPECT_EQ(console.ErrorCount(), 0);
}

// What the file holds now, read behind the store's back.
std::string OnDisk(const fs::path& file, const char* key) {
  // A fresh connection sees only what has been committed. The key goes into the SQL unescaped, so
  // it must not contain a single quote.
  RawDb raw(file);
  return raw.Query(fmt::format("SELECT value FROM settings WHERE key = '{}'", key).c_str());
}

// A frame's changes reach the disk once a second, or at once when a moment must not be lost.
TEST_F(SettingsStoreTest, FramesHandChangesOverOnceASecondOrAtOnceWhenAsked) {
  SettingsStore store(dir, console);
  store.SetString("money", "0");
  // The first frame saves without waiting and starts the one-second interval, which is why the
  // file still holds "0" after the next 59 frames.
  store.EndFrameAt(0.0);
  store.WaitIdle();
  int frame = 1;
  for (; frame < 60; ++frame) {
    store.SetString("money", std::to_string(frame));
    store.EndFrameAt(frame / 60.0);
  }
  store.WaitIdle();
  EXPECT_EQ(OnDisk(store.File(), "money"), "0");  // 59 frames: still within the second
  store.SetString("money", "60");
  store.EndFrameAt(1.0);
  store.WaitIdle();
  EXPECT_EQ(OnDisk(store.File(), "money"), "60");

  store.SetString("upgrade", "1");
  // The last save was at 1.0, only 1/60 s before the next frame end, so without this request
  // "upgrade" would have to wait out the interval.
  store.SaveAtFrameEnd();
  store.EndFrameAt(61 / 60.0);  // waits for the disk itself
  EXPECT_EQ(OnDisk(store.File(), "upgrade"), "1");

  // A clock set back does not hold saves off until it catches up.
  store.SetString("money", "61");
  // 0.5 lies before the last save at 61/60, so the time since that save comes out negative; the
  // change must be saved all the same.
  store.EndFrameAt(0.5);
  store.WaitIdle();
  EXPECT_EQ(OnDisk(store.File(), "money"), "61");
  EXPECT_EQ(console.ErrorCount(), 0);
}

TEST_F(SettingsStoreTest, AValueSetLaterIsMadeOnceWhenSavedOrRead) {
  int made = 0;
  int money = 0;
  // Captures by reference: the text shows money as it is when the producer runs, not when SetLater
  // was called, and made counts the runs.
  const SettingsStore::Producer produce = [&](std::string& out) {
    ++made;
    out = std::to_string(money);
  };
  {
    SettingsStore store(dir, console);
    for (money = 1; money <= 100; ++money) store.SetLater("money", produce);
    // The loop leaves money at 101; this brings it back to 100, its value at the last SetLater.
    --money;
    EXPECT_EQ(made, 0);
    EXPECT_EQ(store.GetString("money"), "100");  // a read sees the latest at once
    EXPECT_EQ(made, 1);
    EXPECT_EQ(store.GetString("money"), "100");
    EXPECT_EQ(made, 1);
    store.SetLater("money", produce);
    money = 7;
    // The producer runs here, after money became 7, so 7 is what gets saved.
    store.EndFrame();
    EXPECT_EQ(made, 2);
    store.WaitIdle();
    EXPECT_EQ(OnDisk(store.File(), "money"), "7");
    store.EndFrame();
    EXPECT_EQ(made, 2);  // nothing changed since

    store.SetLater("money", produce);
    money = 8;
    store.ForgetLater("money");  // made one last time, then never again
    EXPECT_EQ(made, 3);
    // Changed after the forget: a producer still registered would run again at the next frame end
    // and push the count to 4.
    money = 9;
    store.SetString("other", "x");
    store.EndFrame();
    EXPECT_EQ(made, 3);

    // A kept mark finds its key again after the key was forgotten, and after another was.
    SettingsStore::LaterMark mark;
    money = 10;
    store.SetLater("money", produce, mark);
    store.SetLater("gold", [](std::string& out) { out = "4"; });
    store.ForgetLater("gold");
    store.ForgetLater("money");
    // The fourth run is ForgetLater making money at 10; the producer for "gold" does not touch the
    // count.
    EXPECT_EQ(made, 4);
    money = 11;
    store.SetLater("money", produce, mark);
    store.SetLater("money", produce, mark);
    EXPECT_EQ(store.GetString("money"), "11");
    // Two registrations through the same mark leave one pending value, so the read adds a single
    // run.
    EXPECT_EQ(made, 5);

    // Not ended: closing makes and saves what is left.
    store.SetLater("gold", [](std::string& out) { out = "5"; });
  }
  SettingsStore store(dir, console);
  EXPECT_EQ(store.GetString("money"), "11");
  EXPECT_EQ(store.GetString("gold"), "5");
  EXPECT_EQ(console.ErrorCount(), 0);
}

TEST_F(SettingsStoreTest, LastChangeWinsWhileWriterIsBehind) {
  constexpr int kFrames = 300;
  {
    SettingsStore store(dir, console);
    // Far more frames than the writer can commit, so batches merge while it is busy.
    for (int n = 0; n < kFrames; ++n) {
      store.SetString("counter", std::to_string(n));
      if (n % 2 == 0)
        store.SetString("toggle", std::to_string(n));
      else
        store.DeleteKey("toggle");
      store.SetString(fmt::format("slot{}", n % 7), std::to_string(n));
      store.EndFrame();
    }
  }
  SettingsStore store(dir, console);
  EXPECT_EQ(store.GetString("counter"), std::to_string(kFrames - 1));
  // The last frame is n = 299, an odd number, so the final change of "toggle" is a deletion.
  EXPECT_FALSE(store.HasKey("toggle"));
  for (int slot = 0; slot < 7; ++slot) {
    // Largest n below 300 with n % 7 == slot. For slot 0 that is 299 - 299 % 7 = 299 - 5 = 294;
    // for slot 6 it is 299 - 293 % 7 = 299 - 6 = 293.
    const int last = kFrames - 1 - (kFrames - 1 - slot) % 7;
    EXPECT_EQ(store.GetString(fmt::format("slot{}", slot)), std::to_string(last)) << slot;
  }
  EXPECT_EQ(console.ErrorCount(), 0);
}

// Batches are cleared and refilled rather than rebuilt: a slot kept from an earlier batch must
// never leak a value into a later one, and merging keeps the newer change of each key.
TEST(SettingsBatchTest, ClearedBatchesKeepNothingButRoomAndNewerChangesWin) {
  SettingsBatch older, newer;
  // More one-off keys than a cleared batch keeps, so its unused slots are freed too.
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < 100; ++k) older.Set(fmt::format("once{}.{}", round, k), "x");
    older.Set("money", std::to_string(round));
    // 100 one-off keys plus "money". Keys carried over from an earlier round would raise the
    // count.
    EXPECT_EQ(older.size(), 101u);
    older.clear();
    EXPECT_TRUE(older.empty());
    EXPECT_EQ(older.Find("money"), std::nullopt);
  }
  older.Set("money", "1");
  older.Set("gone", "1");
  older.Delete("toggle");
  older.Set("kept", "old");
  newer.Set("money", "2");
  newer.Delete("gone");
  newer.Set("toggle", "on");
  // Moves the older changes in beneath the newer ones: "kept" exists only in the older batch and
  // comes across, while the other three keys keep the newer change. The older batch ends up empty.
  newer.TakeOlder(older);
  EXPECT_TRUE(older.empty());

  std::vector<std::pair<std::string, std::optional<std::string>>> seen;
  // A null value stands for a deletion. The comparison below also checks the order: keys come
  // sorted, not in the order they were set.
  newer.ForEach([&](std::string_view key, const std::string* value) {
    seen.emplace_back(key, value ? std::optional<std::string>(*value) : std::nullopt);
  });
  const std::vector<std::pair<std::string, std::optional<std::string>>> expected = {
      {"gone", std::nullopt}, {"kept", "old"}, {"money", "2"}, {"toggle", "on"}};
  EXPECT_EQ(seen, expected);
}

TEST_F(SettingsStoreTest, ArbitraryStringsRoundTrip) {
  // The strings with a nul inside are given explicit lengths, 10 and 3, because building them from
  // a plain literal would stop at the nul.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "empty key"},
      {"quote'; DROP TABLE settings; --", "value with ' and \" and ?1"},
      {std::string("nul\0inside", 10), std::string("a\0b", 3)},
      {"\xff\xfe not utf-8", "\x80\x81"},
      {"unicode ключ ✓", std::string(1 << 20, 'x')},
  };
  {
    SettingsStore store(dir, console);
    for (const auto& [key, value] : cases) store.SetString(key, value);
    store.EndFrame();
  }
  SettingsStore store(dir, console);
  for (const auto& [key, value] : cases) {
    EXPECT_TRUE(store.HasKey(key)) << key;
    EXPECT_EQ(store.GetString(key), value) << key;
  }
  // One row per case shows that no two keys were merged and that the DROP TABLE text was stored as
  // data, not run.
  EXPECT_EQ(RawDb(store.File()).Query("SELECT count(*) FROM settings"),
            std::to_string(cases.size()));
  EXPECT_EQ(console.ErrorCount(), 0);
}

// One way a settings file can be unusable. The tests create the folder first, call make with the
// path of the file to build, and look for problem as a part of the message.
struct BadFile {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* problem;  // part of the error line
};

TEST_F(SettingsStoreTest, BadFileIsMovedAsideAndReplaced) {
  const BadFile cases[] = {
      {"garbage",
       [](const fs::path& file) { WriteBytes(file, std::string(4096, 'g') + "not sqlite"); },
       "not a SQLite database"},
      {"wrong schema",
       [](const fs::path& file) {
         RawDb(file).Exec(
             "CREATE TABLE settings(key INTEGER, value BLOB); INSERT INTO settings VALUES(1, 2)");
       },
       "wrong schema"},
      {"truncated",
       [](const fs::path& file) {
         {
           // The inner block closes the connection, so the commit is finished before the file is
           // measured and cut.
           RawDb db(file);
           db.Exec("BEGIN; CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
           for (int i = 0; i < 500; ++i)
             db.Exec(fmt::format("INSERT INTO settings VALUES('key{}', '{}')", i,
                                 std::string(300, 'v')));
           db.Exec("COMMIT");
         }
         // 500 values of 300 characters take about 150 KB, so halving the file removes pages that
         // the database still refers to.
         fs::resize_file(file, fs::file_size(file) / 2);
       },
       "damaged"},
      {"fails quick_check",
       [](const fs::path& file) {
         RawDb db(file);
         // The column starts out without NOT NULL, otherwise SQLite would refuse the NULL that
         // this case needs.
         db.Exec(
             "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT); INSERT INTO settings "
             "VALUES('key1', NULL)");
         // Declares NOT NULL over the stored NULL, which only an integrity check notices.
         db.Exec(
             "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql="
             "'CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)' WHERE "
             "name='settings'");
       },
       "NULL value"},
  };
  for (const BadFile& bad : cases) {
    SCOPED_TRACE(bad.name);
    const fs::path caseDir = dir / bad.name;
    fs::create_directories(caseDir);
    const fs::path file = caseDir / "settings.sqlite3";
    bad.make(file);
    // Read before the store opens the file, to prove below that the copy set aside is the damaged
    // file byte for byte.
    const std::string original = ReadBytes(file);
    {
      ConsoleCapture capture(console);
      SettingsStore store(caseDir, console);
      const std::string line = capture.Lines().empty() ? "" : capture.Lines()[0].text;
      EXPECT_TRUE(capture.Contains(LogType::Error, file.string())) << line;
      EXPECT_TRUE(capture.Contains(LogType::Error, bad.problem)) << line;
      // Some of the broken files held a "key1"; nothing from them may leak into the replacement,
      // which starts empty.
      EXPECT_FALSE(store.HasKey("key1"));
      store.SetString("fresh", "yes");
    }
    const std::vector<fs::path> aside = AsideFiles(caseDir);
    // Stops the test here if the count is wrong, because the next line uses the first entry.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), original);

    // The second start must find a sound file with the value saved at close, and have nothing to
    // complain about.
    ConsoleCapture capture(console);
    SettingsStore store(caseDir, console);
    EXPECT_EQ(store.GetString("fresh"), "yes");
    EXPECT_EQ(capture.Count(LogType::Error), 0);
  }
}

// One changed byte in the key index used to pass the start-up check; the game then wrote a
// second row of the same key. The index is rebuilt from the table, newest value kept, and said.
TEST_F(SettingsStoreTest, ADamagedKeyIndexIsRebuiltKeepingTheNewestValue) {
  const fs::path file = dir / "settings.sqlite3";
  int rootPage = 0;
  {
    RawDb raw(file);
    raw.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
    raw.Exec("INSERT INTO settings VALUES('__ENTITY(MoneyData)#default', '{\"Money\":5}'), ('other', 'x')");
    rootPage = std::stoi(raw.Query("SELECT rootpage FROM sqlite_schema WHERE type = 'index'"));
  }
  std::string bytes = ReadBytes(file);
  // SQLite numbers pages from 1, so root page 3, for example, begins at (3 - 1) * 4096 = 8192.
  // 4096 is SQLite's default page size, and two short keys fit into the index's root page.
  const std::size_t page = static_cast<std::size_t>(rootPage - 1) * 4096;
  // Searching from the index page onwards skips copies of the key on earlier pages; the check
  // below makes sure the match is not on a later one.
  const std::size_t at = bytes.find("MoneyData", page);
  ASSERT_LT(at, page + 4096) << "the key is in the index page";
  // The index entry now reads "NoneyData" while the table row is intact, so a lookup through the
  // index misses the row and the unique key lets a second one in.
  bytes[at] = 'N';
  WriteBytes(file, bytes);
  // A second row of the key, as a game on the damaged index wrote it.
  RawDb(file).Exec("INSERT INTO settings VALUES('__ENTITY(MoneyData)#default', '{\"Money\":9}')");

  ConsoleCapture capture(console);
  {
    SettingsStore store(dir, console);
    EXPECT_EQ(store.GetString("__ENTITY(MoneyData)#default"), "{\"Money\":9}");
    EXPECT_EQ(store.GetString("other"), "x");
    EXPECT_TRUE(capture.Contains(LogType::Error, "key index was damaged"));
    EXPECT_TRUE(capture.Contains(LogType::Error, "keeping the newest of 1 duplicated row(s)"));
    // Written through the rebuilt index: it must replace the existing row, not add another, as the
    // count below confirms.
    store.SetString("__ENTITY(MoneyData)#default", "{\"Money\":10}");
  }
  RawDb check(file);
  EXPECT_EQ(check.Query("PRAGMA integrity_check"), "ok");
  // NOT INDEXED forces a scan of the table itself, which would count a duplicate row even if the
  // index did not list it.
  EXPECT_EQ(check.Query("SELECT count(*) FROM settings NOT INDEXED WHERE key = '__ENTITY(MoneyData)#default'"), "1");
  EXPECT_EQ(check.Query("SELECT value FROM settings WHERE key = '__ENTITY(MoneyData)#default'"), "{\"Money\":10}");
  EXPECT_TRUE(AsideFiles(dir).empty()) << "the file was mended, not replaced";
}

TEST_F(SettingsStoreTest, UnusableFolderKeepsSettingsInMemory) {
  // An ordinary file stands where a parent folder would be needed, so the data folder cannot be
  // created.
  WriteBytes(dir / "not-a-folder", "x");
  ConsoleCapture capture(console);
  SettingsStore store(dir / "not-a-folder" / "data", console);
  EXPECT_TRUE(capture.Contains(LogType::Error, "memory only"));

  store.SetString("volume", "0.5");
  store.EndFrame();
  store.WaitIdle();
  EXPECT_EQ(store.GetString("volume"), "0.5");
  store.Close();
  // Still the one error from opening: neither the frame end nor Close may report a failed save
  // when there is no file to save to.
  EXPECT_EQ(capture.Count(LogType::Error), 1);
}

// Another process holding the file is no sign of damage: the file stays where it is.
TEST_F(SettingsStoreTest, FileLockedByAnotherProcessIsLeftAlone) {
  {
    SettingsStore store(dir, console);
    store.SetString("level", "7");
    store.Close();
  }
  ConsoleCapture capture(console);
  {
    RawDb holder(dir / "settings.sqlite3");
    // In WAL mode BEGIN EXCLUSIVE alone still lets other connections read; the exclusive locking
    // mode shuts them out as well.
    holder.Exec("PRAGMA locking_mode=EXCLUSIVE");
    holder.Exec("BEGIN EXCLUSIVE");
    SettingsStore store(dir, console);
    EXPECT_TRUE(capture.Contains(LogType::Error, "cannot be used now"));
    // The stored "7" cannot be read while the lock is held, so the store starts without it.
    EXPECT_FALSE(store.HasKey("level"));
    store.SetString("level", "1");  // memory only: must not reach the file
    store.Close();
  }
  EXPECT_TRUE(AsideFiles(dir).empty());
  SettingsStore reopened(dir, console);
  EXPECT_EQ(reopened.GetString("level"), "7");
}

TEST_F(SettingsStoreTest, NoFolderMeansMemoryOnlyWithoutComplaint) {
  ConsoleCapture capture(console);
  SettingsStore store({}, console);
  store.SetString("volume", "0.5");
  store.EndFrame();
  store.WaitIdle();
  EXPECT_EQ(store.GetString("volume"), "0.5");
  store.Close();
  EXPECT_EQ(capture.Count(LogType::Error), 0);
  // An empty folder joined with the file name would give a path relative to the working directory,
  // so a file there would mean the store had saved after all.
  EXPECT_FALSE(std::filesystem::exists("settings.sqlite3"));
}

TEST_F(SettingsStoreTest, FailedSaveIsReportedOnNextFrameAndRetried) {
  ConsoleCapture capture(console);
  {
    SettingsStore store(dir, console);
    RawDb blocker(store.File());
    // Takes the write lock without changing anything: the store is already open, but its commits
    // fail until the rollback.
    blocker.Exec("BEGIN IMMEDIATE");

    store.SetString("a", "1");
    store.EndFrame();
    store.WaitIdle();
    // Only the main thread writes to the console.
    EXPECT_EQ(capture.Count(LogType::Error), 0);
    // The writer's failure is passed on at this frame end, the first one after it happened.
    store.EndFrame();
    EXPECT_EQ(capture.Count(LogType::Error), 1);
    EXPECT_TRUE(capture.Contains(LogType::Error, "database is locked"));
    EXPECT_TRUE(capture.Contains(LogType::Error, store.File().string()));

    blocker.Exec("ROLLBACK");
    // The failed change of "a" is still waiting, so both keys must be in the file after closing,
    // with no second error.
    store.SetString("b", "2");
    store.EndFrame();
  }
  SettingsStore store(dir, console);
  EXPECT_EQ(store.GetString("a"), "1");
  EXPECT_EQ(store.GetString("b"), "2");
  EXPECT_EQ(capture.Count(LogType::Error), 1);
}

// Without a writer thread (the browser build) each frame's changes are committed by EndFrame
// itself: a failed save is reported at once and retried with the next frame's.
TEST_F(SettingsStoreTest, InlineWriterCommitsEachFrameAndRetriesAFailedSave) {
  ConsoleCapture capture(console);
  // Declared outside the block because the store still commits, and calls back, while it is being
  // destroyed.
  int commits = 0;
  {
    SettingsStore store(dir, console, SettingsWriter::Inline);
    store.OnCommitted([&commits] { ++commits; });
    store.SetString("a", "1");
    store.EndFrame();
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(RawDb(store.File()).Query("SELECT value FROM settings WHERE key='a'"), "1");
    store.EndFrame();  // nothing changed: nothing to commit or sync
    EXPECT_EQ(commits, 1);

    RawDb blocker(store.File());
    blocker.Exec("BEGIN IMMEDIATE");
    store.SetString("b", "2");
    store.EndFrame();
    // No WaitIdle and no further frame are needed: the commit ran inside EndFrame, so its error is
    // there when the call returns.
    EXPECT_EQ(capture.Count(LogType::Error), 1);
    EXPECT_TRUE(capture.Contains(LogType::Error, "database is locked"));
    EXPECT_EQ(commits, 1);
    blocker.Exec("ROLLBACK");
    store.SetString("c", "3");
    store.EndFrame();
    // One more commit, not two: the retried "b" goes out together with "c".
    EXPECT_EQ(commits, 2);
    store.SetString("late", "4");  // saved by Close
  }
  EXPECT_EQ(commits, 3);
  SettingsStore store(dir, console, SettingsWriter::Inline);
  for (const char* key : {"a", "b", "c", "late"}) EXPECT_TRUE(store.HasKey(key)) << key;
  EXPECT_EQ(capture.Count(LogType::Error), 1);
}

TEST_F(SettingsStoreTest, WriterThreadTellsEachCommit) {
  // Atomic because the commit is reported from the writer's side while the test reads the count,
  // and declared before the store so that it outlives it.
  std::atomic<int> commits = 0;
  SettingsStore store(dir, console);
  store.OnCommitted([&commits] { ++commits; });
  store.SetString("a", "1");
  store.EndFrame();
  store.WaitIdle();
  EXPECT_EQ(commits.load(), 1);
}

// Every file of `dir` by name, with its bytes.
std::map<std::string, std::string> Files(const fs::path& dir) {
  // Sorted by name, so two snapshots compare equal whatever order the directory lists its files
  // in.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename().string()] = ReadBytes(entry.path());
  return files;
}

// Read-only storage: the run plays on from what the file holds, says once that nothing will
// be kept, reports no save, and leaves every byte as it was.
TEST_F(SettingsStoreTest, AReadOnlyFolderIsReadAsItIsAndKeepsNothing) {
  const BadFile cases[] = {
      {"closed cleanly",
       [this](const fs::path& file) {
         // The store is destroyed when this function returns, which saves both keys before the
         // folder becomes read-only.
         SettingsStore store(file.parent_path(), console);
         store.SetString("level", "7");
         store.SetString("money", "55097");
       },
       "progress will not be kept"},
      // Killed with commits still in its log: the file alone would lack "money".
      {"log left by a kill",
       [](const fs::path& file) {
         // A sibling of the case's "data" folder, so the working database never shows up in the
         // snapshots of that folder.
         const fs::path live = file.parent_path().parent_path() / "live";
         fs::create_directories(live);
         RawDb db(live / "settings.sqlite3");
         db.Exec("PRAGMA journal_mode=WAL");
         // Without automatic checkpoints the commits stay in the log and are not copied into the
         // main file.
         db.Exec("PRAGMA wal_autocheckpoint=0");
         db.Exec("CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)");
         db.Exec("INSERT INTO settings VALUES('level', '7')");
         db.Exec("INSERT INTO settings VALUES('money', '55097')");
         // Copied while the connection is open: closing the last one would move the log into the
         // main file and delete it, and the case would no longer look like a kill.
         for (const char* suffix : {"", "-wal", "-shm"})
           fs::copy_file(live / (std::string("settings.sqlite3") + suffix),
                         file.parent_path() / (std::string("settings.sqlite3") + suffix));
       },
       "progress will not be kept"},
      {"damaged",
       [](const fs::path& file) { WriteBytes(file, std::string(4096, 'g') + "not sqlite"); },
       "kept in memory only"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path caseDir = dir / c.name / "data";
    fs::create_directories(caseDir);
    c.make(caseDir / "settings.sqlite3");
    const std::map<std::string, std::string> before = Files(caseDir);
    const bool readable = std::string_view(c.name) != "damaged";
    {
      qbtest::ReadOnlyFolder readOnly(caseDir);
      // If the folder cannot be made read-only here, the checks would mean nothing, so the test is
      // skipped with the reason.
      if (!readOnly.Problem().empty()) GTEST_SKIP() << readOnly.Problem();
      ConsoleCapture capture(console);
      {
        SettingsStore store(caseDir, console);
        EXPECT_EQ(store.GetString("level"), readable ? "7" : "");
        EXPECT_EQ(store.GetString("money"), readable ? "55097" : "");
        EXPECT_NE(store.NotKept().find(c.problem), std::string::npos) << store.NotKept();
        store.SetString("level", "8");
        store.SaveAtFrameEnd();
        store.EndFrameAt(0.0);
        // Five seconds after the requested save, well past the one-second interval, so a timed
        // save has had its chance to fail too.
        store.EndFrameAt(5.0);
        EXPECT_EQ(store.GetString("level"), "8") << "play goes on in memory";
      }
      // Counted after the store is gone, so a complaint made while closing would be noticed as
      // well.
      ASSERT_EQ(capture.Lines().size(), 1u) << "said once, and no save is reported";
      EXPECT_EQ(capture.Lines()[0].type, LogType::Error);
      EXPECT_TRUE(capture.Contains(LogType::Error, c.problem)) << capture.Lines()[0].text;
      EXPECT_EQ(Files(caseDir), before);
    }
    // Writable again, the next run finds what was there.
    if (!readable) continue;
    SettingsStore store(caseDir, console);
    EXPECT_EQ(store.GetString("level"), "7");
    EXPECT_EQ(store.GetString("money"), "55097");
    EXPECT_TRUE(store.NotKept().empty());
  }
}

// Runs in a forked child: saves "v1", tells the parent, then writes until it is killed.
[[noreturn]] void WriteUntilKilled(const fs::path& dir, int readyFd) {
  Console console;
  SettingsStore store(dir, console);
  store.SetString("k", "v1");
  store.SetString("k2", "v1");
  store.EndFrame();
  store.WaitIdle();
  // The byte is sent only once "v1" is committed, so the parent can count on finding at least
  // that. On failure the child leaves without sending it, and _exit skips the test runner's
  // cleanup inherited from the parent.
  if (console.ErrorCount() != 0 || write(readyFd, "r", 1) != 1) _exit(1);
  const std::string padding(200, 'p');
  for (long n = 0;; ++n) {
    const std::string value = fmt::format("v2-{}-{}", n, padding);
    store.SetString("k", value);
    store.SetString("k2", value);
    // 64 rotating keys give each transaction more to write than the two keys that are checked.
    store.SetString(fmt::format("spam{}", n % 64), value);
    store.EndFrame();
  }
}

TEST_F(SettingsStoreTest, SurvivesKillDuringWrites) {
  // The delays move the kill to different points of the writing. All rounds share one folder, so
  // later ones also start from a file that a killed process left behind.
  for (const int delayMs : {0, 3, 10, 40}) {
    SCOPED_TRACE(delayMs);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteUntilKilled(dir, fds[1]);
    }
    // The parent must close its own copy of the write end, or read would wait forever if the child
    // died without sending anything.
    close(fds[1]);
    char ready = 0;
    const bool started = read(fds[0], &ready, 1) == 1;
    close(fds[0]);
    if (started) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    // SIGKILL cannot be caught, so the child's store gets no chance to close or save.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, and with it its file locks, before the file is opened
    // here.
    waitpid(child, &status, 0);
    ASSERT_TRUE(started) << "the child failed before saving v1";
    // Confirms that the child was ended by a signal; one that had exited by itself would not test
    // a kill.
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(RawDb(dir / "settings.sqlite3").Query("PRAGMA quick_check"), "ok");
    Console reopenConsole;
    SettingsStore store(dir, reopenConsole);
    EXPECT_EQ(reopenConsole.ErrorCount(), 0);
    EXPECT_TRUE(AsideFiles(dir).empty());
    const std::string k = store.GetString("k");
    // Either the first saved value or a complete later one: the 200 trailing characters would be
    // missing from a value cut short.
    EXPECT_TRUE(k == "v1" || (k.starts_with("v2-") && k.ends_with(std::string(200, 'p')))) << k;
    // Both keys change in every frame, so one transaction holds both or neither.
    EXPECT_EQ(store.GetString("k2"), k);
  }
}

}  // namespace
}  // namespace engine
