#pragma once

#include <map>
#include <memory>
#include <string>

#include "storage/Database.h"

namespace petrun::service {

/// A PostgreSQL connection through libpqxx; read-modify-write transactions lock the rows they
/// read with SELECT ... FOR UPDATE, so several service processes can share one database.
class PostgresDatabase final : public Database {
 public:
  explicit PostgresDatabase(const std::string& address);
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

  std::unique_ptr<Connection> pg_;
  std::map<std::string, std::string, std::less<>> statements_;  ///< SQL text -> prepared name
  SqlDialect dialect_{"BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY", " FOR UPDATE",
                      "SELECT pg_advisory_xact_lock(7274100)"};
};

class PostgresDatabaseFactory final : public DatabaseFactory {
 public:
  explicit PostgresDatabaseFactory(std::string address) : address_(std::move(address)) {}
  std::unique_ptr<Database> open() override { return std::make_unique<PostgresDatabase>(address_); }

 private:
  std::string address_;
};

}  // namespace petrun::service
