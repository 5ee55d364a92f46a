#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "storage/Database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace petrun::service {

/// A SQLite connection in WAL mode: readers see the last commit while one writer holds the
/// write lock. Writers of one process queue in Storage; other processes wait on the busy
/// timeout. The log is bounded by checkpoints (checkpoint()) and a size limit.
class SqliteDatabase final : public Database {
 public:
  explicit SqliteDatabase(const std::filesystem::path& path);
  ~SqliteDatabase() override;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  void begin(bool write) override;
  void commit() override;
  void rollback() override;
  SqlRows query(std::string_view sql, const SqlParams& params) override;
  void executeScript(std::string_view sql) override;
  const SqlDialect& dialect() const override;
  void checkpoint(Checkpoint mode) override;
  int64_t logFrames() const override { return logFrames_; }

 private:
  void enterWalMode();
  sqlite3_stmt* prepared(std::string_view sql);
  [[noreturn]] void fail(std::string_view what) const;

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
  int64_t logFrames_ = 0;  ///< set after each commit
};

class SqliteDatabaseFactory final : public DatabaseFactory {
 public:
  explicit SqliteDatabaseFactory(std::filesystem::path path, const DatabaseLimits& limits = {})
      : DatabaseFactory(limits), path_(std::move(path)) {}
  std::unique_ptr<Database> open() override { return std::make_unique<SqliteDatabase>(path_); }

 private:
  std::filesystem::path path_;
};

}  // namespace petrun::service
