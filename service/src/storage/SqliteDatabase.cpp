#include "storage/SqliteDatabase.h"

#include <cctype>
#include <chrono>
#include <thread>

#include <sqlite3.h>

namespace petrun::service {

namespace {
constexpr int kBusyTimeoutMs = 10'000;
/// The size the write-ahead log file is cut back to whenever the log starts over.
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit=67108864";  // 64 MiB
/// Copying checkpoints, one soon after the other, do the long part (writing and syncing the
/// database) beside the writer; the restarting one, which holds up the writer, then has little
/// left to copy. It bounds the log to about a second of writes, and at most 16 MiB of 4 KiB
/// pages (plus one commit).
constexpr int64_t kCheckpointEveryMs = 20;
constexpr int64_t kRestartEveryMs = 1'000;
constexpr int64_t kRestartAtLogFrames = 4'096;

/// SQLite numbers parameters ?1, ?2 ...: the same positions as PostgreSQL's $1, $2 ...
std::string toSqlitePlaceholders(std::string_view sql) {
  std::string out(sql);
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] == '$' && std::isdigit(static_cast<unsigned char>(out[i + 1]))) out[i] = '?';
  }
  return out;
}
}  // namespace

SqliteDatabase::SqliteDatabase(const std::filesystem::path& path) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError("cannot open " + path.string() + ": " + message);
  }
  if (sqlite3_db_readonly(db_, "main") == 1) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError("the database " + path.string() + " cannot be written (read-only file or folder)");
  }
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  enterWalMode();
  // No checkpoint after a commit (the hook replaces SQLite's own; "PRAGMA wal_autocheckpoint"
  // would replace the hook): Storage runs them, so the writer never waits for a sync.
  sqlite3_wal_hook(
      db_,
      [](void* self, sqlite3*, const char*, int frames) {
        static_cast<SqliteDatabase*>(self)->logFrames_ = frames;
        return SQLITE_OK;
      },
      this);
  // No page of a transaction goes to disk before its commit, nor any temporary table: a write
  // job touches memory only, so a disk that stops answering holds up commits and checkpoints,
  // never a job its caller waits out (GroupCommit's wait limit).
  executeScript(std::string("PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON; PRAGMA cache_spill=OFF; "
                            "PRAGMA temp_store=MEMORY; ") +
                kJournalSizeLimit);
}

// Switching a new database to WAL needs a lock for which SQLite does not always call the busy
// handler, so processes starting together on one file retry here within the busy timeout.
void SqliteDatabase::enterWalMode() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
  for (;;) {
    const int result = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (result == SQLITE_OK) return;
    if ((result != SQLITE_BUSY && result != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= deadline) {
      throw DatabaseError(std::string("sqlite: cannot enter WAL mode: ") + sqlite3_errmsg(db_));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

SqliteDatabase::~SqliteDatabase() {
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

void SqliteDatabase::begin(bool write) { executeScript(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
void SqliteDatabase::commit() { executeScript("COMMIT"); }
void SqliteDatabase::rollback() {
  if (!sqlite3_get_autocommit(db_)) executeScript("ROLLBACK");
}

void SqliteDatabase::fail(std::string_view what) const {
  throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db_));
}

sqlite3_stmt* SqliteDatabase::prepared(std::string_view sql) {
  const auto found = statements_.find(sql);
  if (found != statements_.end()) return found->second;
  sqlite3_stmt* statement = nullptr;
  const std::string text = toSqlitePlaceholders(sql);
  if (sqlite3_prepare_v3(db_, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    fail("prepare");
  }
  statements_.emplace(std::string(sql), statement);
  return statement;
}

SqlRows SqliteDatabase::query(std::string_view sql, const SqlParams& params) {
  sqlite3_stmt* statement = prepared(sql);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    const SqlValue& value = params[i];
    int status = SQLITE_OK;
    if (const auto* number = std::get_if<int64_t>(&value)) status = sqlite3_bind_int64(statement, index, *number);
    else if (const auto* real = std::get_if<double>(&value)) status = sqlite3_bind_double(statement, index, *real);
    else if (const auto* text = std::get_if<std::string>(&value))
      status = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    else status = sqlite3_bind_null(statement, index);
    if (status != SQLITE_OK) fail("bind");
  }

  SqlRows rows;
  for (;;) {
    const int status = sqlite3_step(statement);
    if (status == SQLITE_DONE) break;
    if (status != SQLITE_ROW) {
      sqlite3_reset(statement);
      fail("step");
    }
    const int columns = sqlite3_column_count(statement);
    std::vector<SqlValue> values;
    values.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
      switch (sqlite3_column_type(statement, c)) {
        case SQLITE_INTEGER: values.emplace_back(static_cast<int64_t>(sqlite3_column_int64(statement, c))); break;
        case SQLITE_FLOAT: values.emplace_back(sqlite3_column_double(statement, c)); break;
        case SQLITE_NULL: values.emplace_back(std::monostate{}); break;
        default:
          values.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                          static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
      }
    }
    rows.emplace_back(std::move(values));
  }
  sqlite3_reset(statement);
  return rows;
}

void SqliteDatabase::executeScript(std::string_view sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    const std::string text = message ? message : "unknown error";
    sqlite3_free(message);
    throw DatabaseError("sqlite: " + text);
  }
}

void SqliteDatabase::checkpoint(Checkpoint mode) {
  int logFrames = 0;
  int checkpointed = 0;
  const int how = mode == Checkpoint::Copy ? SQLITE_CHECKPOINT_PASSIVE : SQLITE_CHECKPOINT_RESTART;
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, how, &logFrames, &checkpointed) != SQLITE_OK) {
    fail("checkpoint");
  }
  if (mode == Checkpoint::Restart) logFrames_ = 0;
}

const SqlDialect& SqliteDatabase::dialect() const {
  static const SqlDialect kDialect{"INTEGER PRIMARY KEY", "", "", true, kCheckpointEveryMs, kRestartEveryMs,
                                   kRestartAtLogFrames};
  return kDialect;
}

}  // namespace petrun::service
