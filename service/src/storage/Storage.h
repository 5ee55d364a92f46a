#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>  // std::shared_lock
#include <string>
#include <thread>
#include <vector>

#include "storage/Database.h"
#include "storage/GroupCommit.h"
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
  /// Writes the profile; its grants only when they differ from those of `stored` (the profile
  /// as read in this transaction), when given.
  void saveProfile(const Profile& profile, const Profile* stored = nullptr);

  /// `issued` orders the tokens of one sign-in (newest highest).
  void saveToken(const std::string& hash, TokenKind kind, int64_t playerId, const std::string& signin,
                 int64_t expiresMs, int64_t issued);
  /// The owner of a live, unused token of that kind; locked in a write transaction.
  std::optional<TokenOwner> token(const std::string& hash, TokenKind kind, int64_t nowMs);
  /// The player of a live game token with the profile, read in one statement.
  std::optional<GamePlayer> gamePlayer(const std::string& hash, int64_t nowMs);
  /// Marks a live refresh token used (locked in a write transaction) and says whether and when it
  /// was first used and which successor that use issued; nullopt when there is no such live token.
  std::optional<RefreshUse> useRefreshToken(const std::string& hash, int64_t nowMs);
  /// Keeps the pair a refresh token's first use issued, sealed so that only the token opens it.
  void saveSuccessor(const std::string& hash, const std::string& successor);
  /// Ends every token of the sign-in, or only those of one kind.
  void endSignin(const std::string& signin, std::optional<TokenKind> kind = std::nullopt);
  /// Ends the oldest game tokens of the sign-in until at most `keep` are left; returns the
  /// highest `issued` number among the tokens of the sign-in.
  int64_t trimGameTokens(const std::string& signin, int keep);

  /// Counts one event for the key in a fixed window of `windowMs` and returns the count after it.
  RateCount countEvent(const std::string& key, int64_t windowMs, int64_t nowMs);
  /// The count of the key's window under way (zero when it has expired); locked in a write
  /// transaction, so concurrent decisions on one key take turns.
  RateCount eventCount(const std::string& key, int64_t windowMs, int64_t nowMs);

  /// The reply stored with the player's idempotency key, if the key was used before.
  std::optional<StoredReply> storedReply(int64_t playerId, const std::string& key);
  void saveReply(int64_t playerId, const std::string& key, const StoredReply& reply, int64_t atMs);
  /// Forgets the replies of keys first used before `beforeMs`.
  void purgeReplies(int64_t beforeMs);

  /// Makes the name of `key` (validation::nameKey) the player's, in place of the one it held;
  /// false, changing nothing, when another player holds it. Two players claiming one name at
  /// once on any engine: the second waits for the first's transaction and is refused if it
  /// committed.
  bool claimName(int64_t playerId, const std::string& key);

  void saveRun(const RunRecord& run);
  /// Raises the player's ranked distance when `distance` beats it (ties keep the earlier time).
  /// Returns whether it did and the player is on the board (not hidden).
  bool rankIfBetter(int64_t playerId, double distance, int64_t atMs);
  std::vector<RankedRow> top(int limit);

  void saveClaim(int64_t playerId, int64_t amountCents, int64_t atMs);
  /// Ranked players whose best or whose place on the board (hidden, shown) changed at or after
  /// `sinceMs` (to follow other processes' writes and the admin commands).
  std::vector<BoardChange> rankedSince(int64_t sinceMs);
  /// Every ranked player not hidden, for rebuilding the ranking at start.
  std::vector<RankEntry> allRanked();

  /// The id of the player of that address; nullopt when there is none (nobody is created).
  std::optional<int64_t> playerIdForEmail(const std::string& email);
  /// Hides the player from the leaderboard or shows them again; false when already so.
  bool setHidden(int64_t playerId, bool hidden, int64_t nowMs);
  /// Ends every token of every sign-in of the player; returns how many ended.
  int64_t endPlayerTokens(int64_t playerId);
  /// The newest flagged runs first, at most `limit`.
  std::vector<FlaggedRun> flaggedRuns(int limit);
  void saveAudit(const AuditRecord& record);
  /// The newest audit rows first, at most `limit`.
  std::vector<AuditRecord> audit(int limit);

  /// Forgets expired codes and tokens, and rate counts whose window ended before `countsBeforeMs`.
  void purgeExpired(int64_t nowMs, int64_t countsBeforeMs);

 private:
  std::string lockSuffix() const;

  Database& db_;
  bool write_;
};

/// The storage of the service over a pool of connections of one engine.
///
/// Responsible for: applying migrations at start, lending each transaction a connection of
/// its own, committing or rolling back around the caller's work (an exception rolls back and
/// the connection is closed rather than lent again), handing write transactions to one
/// writer when the engine allows one at a time, and keeping the engine's log bounded.
class Storage {
 public:
  Storage(std::unique_ptr<DatabaseFactory> factory, std::size_t poolSize);
  ~Storage();
  Storage(const Storage&) = delete;
  Storage& operator=(const Storage&) = delete;

  int schemaVersion() const { return schemaVersion_; }

  /// Runs `work` in one transaction; a write transaction holds the write lock throughout. On
  /// an engine with one writer at a time, write transactions run on the writer's thread and may
  /// share their commit with others (see GroupCommit); `work` then must not wait for another
  /// transaction of this storage.
  template <typename Fn>
  auto transaction(bool write, Fn&& work) -> decltype(work(std::declval<StorageSession&>())) {
    return counted([&] { return runTransaction(write, work); });
  }

  /// Runs `work` without a transaction: each statement stands alone. For reads of one
  /// statement, or of several that need not agree with each other.
  template <typename Fn>
  auto read(Fn&& work) -> decltype(work(std::declval<StorageSession&>())) {
    return counted([&] { return runRead(work); });
  }

  /// Throws DatabaseError unless the database answers a trivial statement, on a connection of
  /// its own (a pool busy with requests does not hold it up). Thread-safe; one probe at a time.
  void probe();
  /// DatabaseErrors that ended a transaction or a read since the start.
  uint64_t databaseErrors() const { return errors_; }

 private:
  template <typename Fn>
  auto counted(Fn&& fn) -> decltype(fn()) {
    try {
      return fn();
    } catch (const DatabaseError&) {
      ++errors_;
      throw;
    }
  }

  template <typename Fn>
  auto runTransaction(bool write, Fn&& work) -> decltype(work(std::declval<StorageSession&>())) {
    using Result = decltype(work(std::declval<StorageSession&>()));
    if (write && writer_) {
      if constexpr (std::is_void_v<Result>) {
        writer_->run([&](Database& db) {
          StorageSession session(db, true);
          work(session);
        });
      } else {
        std::optional<Result> result;
        writer_->run([&](Database& db) {
          StorageSession session(db, true);
          result.emplace(work(session));
        });
        return std::move(*result);
      }
    } else {
      const std::shared_lock<Gate> gate = readGate();
      Lease lease(*this);
      try {
        lease.db().begin(write);
        StorageSession session(lease.db(), write);
        if constexpr (std::is_void_v<Result>) {
          work(session);
          lease.db().commit();
        } else {
          auto result = work(session);
          lease.db().commit();
          return result;
        }
      } catch (...) {
        lease.discard();
        throw;
      }
    }
  }

  template <typename Fn>
  auto runRead(Fn&& work) -> decltype(work(std::declval<StorageSession&>())) {
    const std::shared_lock<Gate> gate = readGate();
    Lease lease(*this);
    try {
      StorageSession session(lease.db(), false);
      return work(session);
    } catch (...) {
      lease.discard();
      throw;
    }
  }

  /// A shared lock whose exclusive side goes first: once it waits, new readers wait behind it.
  class Gate {
   public:
    void lock();
    void unlock();
    void lock_shared();
    /// False when the exclusive side held on for `limit`.
    bool try_lock_shared_for(std::chrono::milliseconds limit);
    void unlock_shared();

   private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int readers_ = 0;
    bool exclusive_ = false;  ///< held or waited for
  };

  /// What a read holds on an engine with one writer (nothing on another); throws DatabaseError
  /// when the writer's restarting checkpoint holds it past the wait limit.
  std::shared_lock<Gate> readGate();

  class Lease {
   public:
    explicit Lease(Storage& storage);
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Database& db() { return *db_; }
    /// Rolls back what can be and closes the connection: a connection whose work failed may be
    /// broken, so it is never lent again.
    void discard();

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
  std::chrono::milliseconds waitLimit_;  ///< see DatabaseLimits::statementTimeoutMs
  /// Held by a checkpoint, so the copying and the restarting one never wait for each other.
  std::mutex checkpointing_;
  /// Reads hold it shared on an engine with one writer; the restarting checkpoint holds it
  /// alone for its moment, which readers always overlapping would otherwise put off for ever.
  Gate restartGate_;

  std::atomic<uint64_t> errors_ = 0;
  std::mutex probing_;  ///< guards probe_
  std::unique_ptr<Database> probe_;

  std::mutex stopMutex_;
  std::condition_variable stopWake_;
  bool stopping_ = false;
  std::thread checkpointer_;  ///< runs the copying checkpoints
  /// The one writer, on an engine that allows one at a time; declared last, so it stops first.
  std::unique_ptr<GroupCommit> writer_;
};

}  // namespace petrun::service
