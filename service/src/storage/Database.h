#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace petrun::service {

/// A statement parameter or a column value. SQL NULL is std::monostate.
using SqlValue = std::variant<std::monostate, int64_t, double, std::string>;
using SqlParams = std::vector<SqlValue>;

/// One result row; the accessors convert between the drivers' native forms (PostgreSQL gives text).
class SqlRow {
 public:
  explicit SqlRow(std::vector<SqlValue> values) : values_(std::move(values)) {}
  bool isNull(std::size_t column) const;
  int64_t integer(std::size_t column) const;  ///< NULL reads as 0
  double real(std::size_t column) const;      ///< NULL reads as 0
  std::optional<std::string> text(std::size_t column) const;

 private:
  std::vector<SqlValue> values_;
};
using SqlRows = std::vector<SqlRow>;

/// What differs between the SQL of the two engines.
struct SqlDialect {
  std::string identityColumn;  ///< an auto-numbered 64-bit primary key column type
  std::string forUpdate;       ///< row-lock suffix of a SELECT inside a write transaction
  std::string migrationLock;   ///< statement that serialises schema migrations across processes; may be empty
  bool singleWriter = false;   ///< one write transaction at a time per database: one writer thread runs them
  /// How often checkpoint(Copy) moves the engine's log into the database in the background, and
  /// how often checkpoint(Restart) starts it over between two write transactions; 0 = never.
  int64_t checkpointEveryMs = 0;
  int64_t restartEveryMs = 0;
  int64_t restartAtLogFrames = 0;  ///< ... or sooner, once the log holds this many frames
};

class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One connection to the service's database; used by one thread at a time.
///
/// Responsible for: transactions and prepared statements. Statements are written with $1, $2 ...
/// placeholders and are prepared once per connection and reused; values are always bound, never
/// spliced into the text. Errors throw DatabaseError.
class Database {
 public:
  virtual ~Database() = default;
  /// A write transaction takes the write lock at once (so read-modify-write cannot interleave).
  virtual void begin(bool write) = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual SqlRows query(std::string_view sql, const SqlParams& params = {}) = 0;
  /// Runs schema text (no parameters, possibly several statements).
  virtual void executeScript(std::string_view sql) = 0;
  virtual const SqlDialect& dialect() const = 0;
  enum class Checkpoint {
    Copy,      ///< copies what it can of the log into the database; waits for no one
    Restart,   ///< copies all of it and starts the log over; no transaction of the process may be open
  };
  /// Keeps the engine's log bounded (see SqlDialect::checkpointEveryMs).
  virtual void checkpoint(Checkpoint) {}
  /// Frames in the engine's log after this connection's last commit; 0 when it keeps none.
  virtual int64_t logFrames() const { return 0; }
};

/// How long the service waits for its database before it answers with an error.
struct DatabaseLimits {
  int64_t connectTimeoutMs = 5'000;
  /// One statement, including waits for row locks; on an engine with one writer, also the whole
  /// wait of a write transaction for its commit and of a read for the writer's checkpoint.
  int64_t statementTimeoutMs = 5'000;
};

/// Opens connections of one kind ("sqlite:PATH" or "postgresql://...").
class DatabaseFactory {
 public:
  explicit DatabaseFactory(const DatabaseLimits& limits = {}) : limits_(limits) {}
  virtual ~DatabaseFactory() = default;
  virtual std::unique_ptr<Database> open() = 0;
  const DatabaseLimits& limits() const { return limits_; }

 private:
  DatabaseLimits limits_;
};

/// The factory for a --db address; throws DatabaseError for an unknown scheme.
std::unique_ptr<DatabaseFactory> makeDatabaseFactory(const std::string& address, const DatabaseLimits& limits = {});

}  // namespace petrun::service
