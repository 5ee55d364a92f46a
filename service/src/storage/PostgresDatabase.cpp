/*
 * Runs SQL over one libpqxx connection and turns the library's errors into DatabaseError. Once
 * connected, calls to the server run under a watchdog deadline a little longer than the server's
 * own statement timeout. After begin(), queries and scripts join the open transaction until
 * commit() or rollback() drops it; otherwise each gets a nontransaction of its own. Queries are
 * prepared once per SQL text and reused, while scripts are sent as plain text.
 */
#include "storage/PostgresDatabase.h"

#include <algorithm>

#include <pqxx/pqxx>

namespace petrun::service {

namespace {
/// Runs a libpqxx call and turns its exceptions into DatabaseError.
template <typename Fn>
auto guarded(Fn&& fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const pqxx::failure& error) {
    throw DatabaseError(std::string("postgresql: ") + error.what());
  } catch (const pqxx::usage_error& error) {
    throw DatabaseError(std::string("postgresql: ") + error.what());
  }
}

/// The server's connect timeout is in whole seconds, and libpq takes less than 2 as 2.
std::string withConnectTimeout(const std::string& address, int64_t timeoutMs) {
  if (address.find("connect_timeout=") != std::string::npos) return address;
  // Rounds up to whole seconds: 2500 ms gives 3, while 500 ms gives 1 and is raised to 2.
  const int64_t seconds = std::max<int64_t>(2, (timeoutMs + 999) / 1000);
  return address + (address.find('?') == std::string::npos ? "?" : "&") + "connect_timeout=" + std::to_string(seconds);
}

/// The watchdog waits a little longer than the server would, so a live server reports its own timeout.
constexpr std::chrono::milliseconds kWatchdogGrace{1'000};
}  // namespace

struct PostgresDatabase::Connection {
  explicit Connection(const std::string& address) : connection(address) {}
  pqxx::connection connection;
  std::unique_ptr<pqxx::work> transaction;
};

PostgresDatabase::PostgresDatabase(const std::string& address, const DatabaseLimits& limits, SocketWatchdog& watchdog)
    : watchdog_(watchdog),
      callTimeout_(std::chrono::milliseconds(limits.statementTimeoutMs) + kWatchdogGrace) {
  // There is no socket to watch until the connection is made, so the connect timeout bounds this
  // step instead.
  guarded([&] { pg_ = std::make_unique<Connection>(withConnectTimeout(address, limits.connectTimeoutMs)); });
  call([&] {
    pqxx::nontransaction work(pg_->connection);
    work.exec("SET statement_timeout = " + std::to_string(limits.statementTimeoutMs));
  });
}

template <typename Fn>
auto PostgresDatabase::call(Fn&& fn) -> decltype(fn()) {
  const SocketWatchdog::Guard guard(watchdog_, pg_->connection.sock(), callTimeout_);
  return guarded(std::forward<Fn>(fn));
}

PostgresDatabase::~PostgresDatabase() = default;

void PostgresDatabase::begin(bool) {
  call([&] { pg_->transaction = std::make_unique<pqxx::work>(pg_->connection); });
}

void PostgresDatabase::commit() {
  call([&] {
    // If this throws, the transaction stays set, so a following rollback() still finds and drops
    // it.
    pg_->transaction->commit();
    pg_->transaction.reset();
  });
}

void PostgresDatabase::rollback() {
  if (!pg_->transaction) return;
  try {
    // Not run through call(), because a failure here is swallowed: migrate() rolls back while
    // handling another error, and that one must reach its caller.
    const SocketWatchdog::Guard guard(watchdog_, pg_->connection.sock(), callTimeout_);
    pg_->transaction->abort();
  } catch (const std::exception&) {
    // The connection is gone; dropping the transaction is all that is left to do.
  }
  pg_->transaction.reset();
}

const std::string& PostgresDatabase::statementName(std::string_view sql) {
  const auto found = statements_.find(sql);
  if (found != statements_.end()) return found->second;
  // Entries are never erased, so the size gives an unused number: s1, then s2. The entry is added
  // only after the prepare succeeds, so a failed one is tried again next time.
  std::string name = "s" + std::to_string(statements_.size() + 1);
  pg_->connection.prepare(name, std::string(sql));
  return statements_.emplace(std::string(sql), std::move(name)).first->second;
}

SqlRows PostgresDatabase::query(std::string_view sql, const SqlParams& params) {
  return call([&] {
    // Owns the characters that values points into; sized up front, since growing it could move the
    // strings and leave those pointers dangling. A null parameter keeps its nullptr and is sent as
    // SQL NULL, unlike an empty string.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (std::size_t i = 0; i < params.size(); ++i) {
      const SqlValue& value = params[i];
      if (const auto* number = std::get_if<int64_t>(&value)) texts[i] = std::to_string(*number);
      else if (const auto* real = std::get_if<double>(&value)) texts[i] = pqxx::to_string(*real);
      else if (const auto* text = std::get_if<std::string>(&value)) texts[i] = *text;
      else continue;
      values[i] = texts[i].c_str();
    }
    const std::string& name = statementName(sql);
    const auto run = [&](pqxx::transaction_base& work) {
      return work.exec_prepared(name, pqxx::prepare::make_dynamic_params(values));
    };
    pqxx::result result;
    if (pg_->transaction) {
      result = run(*pg_->transaction);
    } else {
      pqxx::nontransaction work(pg_->connection);
      result = run(work);
    }
    SqlRows rows;
    rows.reserve(result.size());
    for (const auto& row : result) {
      std::vector<SqlValue> columns;
      columns.reserve(row.size());
      for (const auto& field : row) {
        // A field that is not null is kept as text whatever its column type, so a BIGINT 11
        // becomes the string "11".
        if (field.is_null()) columns.emplace_back(std::monostate{});
        else columns.emplace_back(std::string(field.c_str(), field.size()));
      }
      rows.emplace_back(std::move(columns));
    }
    return rows;
  });
}

void PostgresDatabase::executeScript(std::string_view sql) {
  call([&] {
    if (pg_->transaction) {
      pg_->transaction->exec(std::string(sql));
    } else {
      pqxx::nontransaction work(pg_->connection);
      work.exec(std::string(sql));
    }
  });
}

}  // namespace petrun::service
