#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "storage/Database.h"
#include "storage/Records.h"

namespace petrun::service {

/// The service's records on one connection inside one transaction.
///
/// Responsible for: the SQL of every record, written once for both engines. In a write
/// transaction, `profile(id, true)` and `code(email)` lock the row they return until commit.
class StorageSession {
 public:
  StorageSession(Database& db, bool write) : db_(db), write_(write) {}

  std::optional<CodeRecord> code(const std::string& email);
  void saveCode(const CodeRecord& code);
  void deleteCode(const std::string& email);

  /// The player of that address, created with full lives on first use.
  int64_t playerForEmail(const std::string& email, int64_t nowMs, int64_t lives);
  std::optional<Profile> profile(int64_t playerId);
  void saveProfile(const Profile& profile);

  void saveToken(const std::string& hash, TokenKind kind, int64_t playerId, int64_t expiresMs);
  struct TokenOwner {
    int64_t playerId = 0;
    std::string email;
  };
  /// The owner of a live token of that kind.
  std::optional<TokenOwner> token(const std::string& hash, TokenKind kind, int64_t nowMs);
  /// Removes a live token and returns its owner; nullopt when there was none (already used).
  std::optional<int64_t> takeToken(const std::string& hash, TokenKind kind, int64_t nowMs);

  void saveRun(const RunRecord& run);
  /// Raises the player's ranked distance when `distance` beats it (ties keep the earlier time).
  void rankIfBetter(int64_t playerId, double distance, int64_t atMs);
  std::vector<RankedRow> top(int limit);
  /// The player's own row; rank 0 when the player has no ranked run.
  std::optional<RankedRow> ownRow(int64_t playerId);

  void saveClaim(int64_t playerId, int64_t amountCents, int64_t atMs);
  /// Forgets expired codes and tokens.
  void purgeExpired(int64_t nowMs);

 private:
  std::string lockSuffix() const;

  Database& db_;
  bool write_;
};

/// The storage of the service over a pool of connections of one engine.
///
/// Responsible for: applying migrations at start, lending each transaction a connection of
/// its own, and committing or rolling back around the caller's work (an exception rolls back).
class Storage {
 public:
  Storage(std::unique_ptr<DatabaseFactory> factory, std::size_t poolSize);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  int schemaVersion() const { return schemaVersion_; }

  /// Runs `work` in one transaction; a write transaction holds the write lock throughout.
  template <typename Fn>
  auto transaction(bool write, Fn&& work) -> decltype(work(std::declval<StorageSession&>())) {
    Lease lease(*this);
    lease.db().begin(write);
    try {
      StorageSession session(lease.db(), write);
      if constexpr (std::is_void_v<decltype(work(session))>) {
        work(session);
        lease.db().commit();
      } else {
        auto result = work(session);
        lease.db().commit();
        return result;
      }
    } catch (...) {
      lease.db().rollback();
      lease.discardIfBroken();
      throw;
    }
  }

 private:
  class Lease {
   public:
    explicit Lease(Storage& storage);
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Database& db() { return *db_; }
    /// A connection whose work failed is not returned to the pool (it may be broken).
    void discardIfBroken() { db_.reset(); }

   private:
    Storage& storage_;
    std::unique_ptr<Database> db_;
  };

  std::unique_ptr<DatabaseFactory> factory_;
  std::size_t poolSize_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Database>> idle_;
  std::size_t open_ = 0;
  int schemaVersion_ = 0;
};

}  // namespace petrun::service
