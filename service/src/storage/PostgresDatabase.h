#pragma once

#include <map>
#include <memory>
#include <string>

#include "storage/Database.h"
#include "storage/SocketWatchdog.h"

namespace petrun::service {

/// A PostgreSQL connection through libpqxx; read-modify-write transactions lock the rows they
/// read with SELECT ... FOR UPDATE, so several service processes can share one database.
/// Connecting and every statement are bounded by DatabaseLimits: the server cancels a slow
/// statement, and the watchdog cuts the connection of a server that no longer answers.
class PostgresDatabase final : public Database {
 public:
  PostgresDatabase(const std::string& address, const DatabaseLimits& limits, SocketWatchdog& watchdog);
  ~PostgresDatabase() override;
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;

  void begin(bool write) override;
  void commit() override;
  void rollback() override;
  SqlRows query(std::string_view sql, const SqlParams& params) override;
  void executeScript(std::string_view sql) override;
  const SqlDialect& dialect() const override { return dialect_; }

 private:
  struct Connection;  ///< the libpqxx connection and the open transaction
  const std::string& statementName(std::string_view sql);
  /// Runs one call to the server under the watchdog, turning libpqxx errors into DatabaseError.
  template <typename Fn>
  auto call(Fn&& fn) -> decltype(fn());

  SocketWatchdog& watchdog_;
  SocketWatchdog::Clock::duration callTimeout_;

  std::unique_ptr<Connection> pg_;
  std::map<std::string, std::string, std::less<>> statements_;  ///< SQL text -> prepared name
  SqlDialect dialect_{"BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY", " FOR UPDATE",
                      "SELECT pg_advisory_xact_lock(7274100)"};
};

class PostgresDatabaseFactory final : public DatabaseFactory {
 public:
  PostgresDatabaseFactory(std::string address, const DatabaseLimits& limits)
      : DatabaseFactory(limits), address_(std::move(address)) {}
  std::unique_ptr<Database> open() override { return std::make_unique<PostgresDatabase>(address_, limits(), watchdog_); }

 private:
  std::string address_;
  SocketWatchdog watchdog_;
};

}  // namespace petrun::service
