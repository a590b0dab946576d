// Saving settings: what the frame pays, what the writer pays, and raw SQLite for scale.

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "platform/console.h"
#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Times the same update of four settings by three routes: through the store with an end of frame
// each round, through a database batch committed directly, and through prepared SQLite statements.
// All three take their data from `Changes`, whose round number is raised before each write. Each
// benchmark declares its temporary directory first, so the directory object outlives whatever has
// files open in it.
constexpr int kChangedKeys = 4;
constexpr std::size_t kValueSize = 200;

// Four ~200-byte values, like a settings screen's sliders and a serialized key binding.
struct Changes {
  std::array<std::string, kChangedKeys> keys{"audio.music", "audio.effects", "input.bindings",
                                             "video.quality"};
  std::array<std::string, kChangedKeys> values;
  Changes() {
    for (auto& value : values) value.assign(kValueSize, 'v');
  }
  // Every round really changes each value.
  void Next(long round) {
    // Round 7 puts 000000000007 over the first 12 characters and leaves the other 188 alone, so
    // the value stays at 200 bytes.
    for (auto& value : values) value.replace(0, 12, fmt::format("{:012}", round));
  }
};

void BM_SettingsFlush(benchmark::State& state) {
  qbtest::TempDir dir("qb_bench_flush");
  engine::Console console;
  engine::SettingsStore store(dir.path(), console);
  Changes changes;
  long round = 0;
  for (auto _ : state) {
    changes.Next(++round);
    for (int i = 0; i < kChangedKeys; ++i) store.SetString(changes.keys[i], changes.values[i]);
    store.EndFrame();
  }
  // Outside the timed loop: waiting for the writer is not the frame's cost.
  store.Close();
  // Read after Close, so errors reported while closing count too.
  if (console.ErrorCount() != 0) state.SkipWithError("settings reported errors");
}
BENCHMARK(BM_SettingsFlush);

void BM_SettingsCommit(benchmark::State& state) {
  qbtest::TempDir dir("qb_bench_commit");
  engine::SettingsDatabase db(dir.path() / "settings.sqlite3");
  // One batch object serves every round, so its construction is not timed.
  engine::SettingsDatabase::Batch batch;
  Changes changes;
  long round = 0;
  for (auto _ : state) {
    changes.Next(++round);
    for (int i = 0; i < kChangedKeys; ++i) batch.Set(changes.keys[i], changes.values[i]);
    db.Commit(batch);
  }
}
BENCHMARK(BM_SettingsCommit);

void BM_SettingsRawSqlite(benchmark::State& state) {
  qbtest::TempDir dir("qb_bench_raw");
  const fs::path file = dir.path() / "settings.sqlite3";
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw,
                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Declared before the statements and therefore destroyed after them: sqlite3_close refuses to
  // close a connection that still has unfinalized statements.
  const std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
  // With WAL and synchronous=FULL the log is synced at every commit, so each timed round includes
  // a sync. The primary key is what the upsert's ON CONFLICT(key) relies on.
  if (sqlite3_exec(raw,
                   "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                   "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
                   nullptr, nullptr, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(raw));
    return;
  }
  using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;
  const auto prepare = [raw](const char* sql) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v3(raw, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    return Statement(statement, &sqlite3_finalize);
  };
  const Statement begin = prepare("BEGIN IMMEDIATE");
  const Statement commit = prepare("COMMIT");
  // The first round inserts the four rows; later rounds find the keys present and update them.
  const Statement upsert = prepare(
      "INSERT INTO settings(key, value) VALUES(?1, ?2) "
      "ON CONFLICT(key) DO UPDATE SET value = excluded.value");

  Changes changes;
  long round = 0;
  for (auto _ : state) {
    changes.Next(++round);
    sqlite3_step(begin.get());
    sqlite3_reset(begin.get());
    for (int i = 0; i < kChangedKeys; ++i) {
      // SQLITE_STATIC makes SQLite keep the pointer without copying. The strings must stay
      // unchanged until the step is done, which holds because `Next` rewrites them only between
      // rounds and every value is bound again before use.
      sqlite3_bind_text64(upsert.get(), 1, changes.keys[i].data(), changes.keys[i].size(),
                          SQLITE_STATIC, SQLITE_UTF8);
      sqlite3_bind_text64(upsert.get(), 2, changes.values[i].data(), changes.values[i].size(),
                          SQLITE_STATIC, SQLITE_UTF8);
      sqlite3_step(upsert.get());
      sqlite3_reset(upsert.get());
    }
    if (sqlite3_step(commit.get()) != SQLITE_DONE) {
      // SkipWithError does not leave the loop by itself, hence the break.
      state.SkipWithError(sqlite3_errmsg(raw));
      break;
    }
    sqlite3_reset(commit.get());
  }
}
BENCHMARK(BM_SettingsRawSqlite);

}  // namespace
