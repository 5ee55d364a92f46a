/*
 * Exercises Storage and StorageSession directly, without the service in front. The StorageEngines
 * tests run once per engine, while the SqliteStorage and PostgresStorage ones deal with faults of
 * a single engine. Work goes through transaction() or read(), and results are looked up through
 * the same storage or a newly opened one. Faults are brought in from outside: a wrapping database
 * factory, a killed child process, an immutable file, a freezing VFS or a freezing proxy. After a
 * passing fault, the same Storage object must serve calls again without being rebuilt.
 */
#include <future>
#include <iostream>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/FreezingProxy.h"
#include "support/FreezingVfs.h"
#include "support/ServiceFixture.h"
#include "storage/Storage.h"

namespace petrun::service::test {
namespace {

/// The storage layer on its own, against each engine.
class StorageEngines : public ::testing::TestWithParam<Backend> {
 protected:
  // A skip in SetUp() keeps the test body from running, so the tests can count on a usable
  // address.
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(GetParam(), dir_.path());
    if (database_->address().empty()) GTEST_SKIP() << "PETRUN_TEST_PG is not set: PostgreSQL variant skipped";
  }
  // Each call builds a separate Storage with its own connections over the same database, which is
  // how the tests reopen it or start several at once.
  std::unique_ptr<Storage> open() { return std::make_unique<Storage>(makeDatabaseFactory(database_->address()), 4); }

  // Declared before `database_`, so the directory is still there while the database is torn down.
  petrun::test::TempDir dir_;
  std::unique_ptr<TestDatabase> database_;
};

TEST_P(StorageEngines, MigrationsRunOnceAndKeepTheData) {
  int64_t id = 0;
  {
    // The inner scope destroys this storage, so the second one has to find the version and the
    // player in the database and not in memory.
    auto storage = open();
    EXPECT_EQ(storage->schemaVersion(), 11);
    // The arguments 5 and 3 come back below as lastLivesMs and lives.
    id = storage->transaction(true, [](StorageSession& s) { return s.playerForEmail("keep@example.com", 5, 3); });
  }
  auto reopened = open();
  EXPECT_EQ(reopened->schemaVersion(), 11);
  const auto profile = reopened->transaction(false, [&](StorageSession& s) { return s.profile(id); });
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->email, "keep@example.com");
  EXPECT_EQ(profile->lives, 3);
  EXPECT_EQ(profile->lastLivesMs, 5);
}

TEST_P(StorageEngines, NamesAndRunBestsOfAnOlderDatabaseAreTakenOverWithItsDuplicatesKept) {
  std::vector<int64_t> ids;
  {
    auto storage = open();
    storage->transaction(true, [&](StorageSession& s) {
      for (const char* email : {"first@example.com", "second@example.com", "third@example.com"}) {
        ids.push_back(s.playerForEmail(email, 1, 3));
      }
      // The best has to come out as 2.5, the longer of the two live runs; the 9.0 practice miles
      // must not count.
      for (const auto& [type, miles] : {std::pair{"live", 2.5}, std::pair{"live", 1.5}, std::pair{"practice", 9.0}}) {
        s.saveRun(RunRecord{ids[0], 0, 1, miles, "{}", 100, type, RunFlag::None, 1, std::nullopt});
      }
    });
    // As a database before names were held: two players share one name in other spellings.
    auto db = makeDatabaseFactory(database_->address())->open();
    // Takes the name table, the best column and the version rows from 10 up out again. The next
    // open() therefore starts below version 10 and has to rebuild all three from the player and
    // run rows.
    db->executeScript(
        "UPDATE players SET name = 'Top  Dog' WHERE email = 'first@example.com';"
        "UPDATE players SET name = ' top dog' WHERE email = 'second@example.com';"
        "UPDATE players SET name = 'Other' WHERE email = 'third@example.com';"
        "DROP TABLE player_names; ALTER TABLE players DROP COLUMN run_best_miles;"
        "DELETE FROM schema_version WHERE version >= 10;");
  }
  auto storage = open();
  ASSERT_EQ(storage->schemaVersion(), 11);
  storage->transaction(true, [&](StorageSession& s) {
    EXPECT_EQ(s.profile(ids[0])->runBestMiles, 2.5) << "the longest live run";
    EXPECT_EQ(s.profile(ids[1])->runBestMiles, 0);
    EXPECT_EQ(s.profile(ids[1])->name, " top dog") << "a shared name stays as it was";
    EXPECT_FALSE(s.claimName(ids[1], "top dog")) << "the first player holds it";
    EXPECT_FALSE(s.claimName(ids[2], "top dog"));
    // Case and spacing do not tell names apart, so "Top  Dog", " top dog" and "top dog" are one
    // name. Its holder may claim it again, but "other" belongs to the third player and is refused.
    // "second" is free, so the player whose shared name was not held can still get one.
    EXPECT_TRUE(s.claimName(ids[0], "top dog"));
    EXPECT_FALSE(s.claimName(ids[0], "other"));
    EXPECT_TRUE(s.claimName(ids[1], "second"));
  });
}

TEST_P(StorageEngines, SeveralProcessesCanStartOnTheSameDatabaseAtOnce) {
  std::vector<std::future<int>> starts;
  for (int i = 0; i < 4; ++i) {
    // Each start gets a thread and a Storage of its own, so the four may find the schema missing
    // at the same time; every one must still end at version 11.
    starts.push_back(std::async(std::launch::async, [&] { return open()->schemaVersion(); }));
  }
  for (auto& start : starts) EXPECT_EQ(start.get(), 11);
}

TEST_P(StorageEngines, AFailedTransactionChangesNothing) {
  auto storage = open();
  EXPECT_THROW(storage->transaction(true,
                                    [](StorageSession& s) {
                                      // The exception comes after both a player and a rank were
                                      // written, so there is something to undo; top() must then
                                      // return no rows.
                                      s.rankIfBetter(s.playerForEmail("gone@example.com", 1, 3), 5.0, 1);
                                      throw std::runtime_error("midway");
                                    }),
               std::runtime_error);
  const auto rows = storage->transaction(false, [](StorageSession& s) { return s.top(10).size(); });
  EXPECT_EQ(rows, 0u);
  const auto again = storage->transaction(true, [](StorageSession& s) { return s.playerForEmail("gone@example.com", 1, 3); });
  EXPECT_GT(again, 0) << "the pool still works after a failure";
}

TEST_P(StorageEngines, ConcurrentWritesThatFailRollBackAloneAndTheOthersCommit) {
  // Writes that arrive together may share a commit: a failing one must take only itself back.
  auto storage = open();
  std::vector<std::future<void>> writers;
  for (int w = 0; w < 12; ++w) {
    writers.push_back(std::async(std::launch::async, [&, w] {
      for (int i = 0; i < 25; ++i) {
        // Spreads 100 failures over the 300 writes, so that failing and succeeding ones run side
        // by side: at i = 0 writers 0, 3, 6 and 9 fail, at i = 1 writers 2, 5, 8 and 11.
        const bool fails = (w + i) % 3 == 0;
        try {
          storage->transaction(true, [&](StorageSession& s) {
            s.countEvent("w" + std::to_string(w) + "-" + std::to_string(i), 1000, 1);
            // Thrown after the event was counted, so a missing rollback would show as a count of 1
            // below.
            if (fails) throw std::runtime_error("midway");
          });
        } catch (const std::runtime_error&) {
          // Fails the test if a write that should have committed got an error, such as that of a
          // write sharing its commit.
          EXPECT_TRUE(fails);
        }
      }
    }));
  }
  for (auto& writer : writers) writer.get();
  storage->read([&](StorageSession& s) {
    for (int w = 0; w < 12; ++w) {
      for (int i = 0; i < 25; ++i) {
        const bool failed = (w + i) % 3 == 0;
        // Read at time 1, the same time the events were counted at, so the window of 1000 cannot
        // have run out.
        EXPECT_EQ(s.eventCount("w" + std::to_string(w) + "-" + std::to_string(i), 1000, 1).count, failed ? 0 : 1)
            << w << "-" << i;
      }
    }
  });
}

TEST_P(StorageEngines, ARefreshTokenIsFreshExactlyOnceEvenUnderRace) {
  auto storage = open();
  storage->transaction(true, [](StorageSession& s) {
    // The 1000 is the expiry time: a use at 10 is accepted and one at 1000 is already refused.
    s.saveToken("hash", TokenKind::Refresh, s.playerForEmail("t@example.com", 1, 3), "signin", 1000, 0);
  });
  std::vector<std::future<std::optional<RefreshUse>>> uses;
  for (int i = 0; i < 8; ++i) {
    uses.push_back(std::async(std::launch::async, [&] {
      // All eight race for the same row; the write transaction has to make the check and the
      // marking as used one step, or two callers could both find the token fresh.
      return storage->transaction(true, [](StorageSession& s) { return s.useRefreshToken("hash", 10); });
    }));
  }
  int fresh = 0;
  for (auto& use : uses) {
    const auto got = use.get();
    // A repeated use still yields a result, with `alreadyUsed` set; only an expired token gives an
    // empty one here.
    ASSERT_TRUE(got);
    EXPECT_EQ(got->signin, "signin");
    EXPECT_EQ(got->usedMs, 10) << "every use sees the time of the first";
    fresh += got->alreadyUsed ? 0 : 1;
  }
  EXPECT_EQ(fresh, 1);
  EXPECT_FALSE(storage->transaction(true, [](StorageSession& s) { return s.useRefreshToken("hash", 1000); }))
      << "expired";
}

TEST_P(StorageEngines, RateCountsRunInFixedWindowsPerKey) {
  auto storage = open();
  const auto count = [&](const char* key, int64_t at) {
    return storage->transaction(true, [&](StorageSession& s) { return s.countEvent(key, 1000, at).count; });
  };
  EXPECT_EQ(count("a", 100), 1);
  EXPECT_EQ(count("a", 600), 2);
  EXPECT_EQ(count("b", 600), 1);
  // The window opened with the event at 100 and lasts 1000, so it covers 100 to 1099. The event at
  // 600 does not extend it: a look at 1099 still finds 2, a look at 1100 finds 0. eventCount()
  // adds nothing itself, which is why the next countEvent() returns 1.
  const RateCount held = storage->read([](StorageSession& s) { return s.eventCount("a", 1000, 1099); });
  EXPECT_EQ(held.count, 2);
  EXPECT_EQ(held.lastMs, 600);
  EXPECT_EQ(storage->read([](StorageSession& s) { return s.eventCount("a", 1000, 1100); }).count, 0) << "window over";
  EXPECT_EQ(count("a", 1100), 1) << "a new window starts with this event";
}

/// Connections that break while `failing` is set and stay broken afterwards, as a connection
/// does whose transaction could not begin.
class FlakyFactory final : public DatabaseFactory {
 public:
  FlakyFactory(std::unique_ptr<DatabaseFactory> real, std::atomic<bool>& failing) : real_(std::move(real)), failing_(failing) {}
  std::unique_ptr<Database> open() override {
    // Covers new connections during the fault; those already open are broken in begin().
    if (failing_) throw DatabaseError("cannot connect");
    return std::make_unique<Flaky>(real_->open(), failing_);
  }

 private:
  class Flaky final : public Database {
   public:
    Flaky(std::unique_ptr<Database> real, std::atomic<bool>& failing) : real_(std::move(real)), failing_(failing) {}
    void begin(bool write) override {
      // Set while the fault lasts and never cleared, so a connection that met the fault stays
      // useless after it. The pool can recover only by replacing it.
      if (failing_) broken_ = true;
      if (broken_) throw DatabaseError("connection broken");
      real_->begin(write);
    }
    void commit() override { real_->commit(); }
    void rollback() override {
      // Rollback fails as well, so the storage cannot bring the connection back to a clean state
      // that way.
      if (broken_) throw DatabaseError("connection broken");
      real_->rollback();
    }
    SqlRows query(std::string_view sql, const SqlParams& params) override { return real_->query(sql, params); }
    void executeScript(std::string_view sql) override { real_->executeScript(sql); }
    const SqlDialect& dialect() const override { return real_->dialect(); }

   private:
    std::unique_ptr<Database> real_;
    // Refers to the test's own flag, which must outlive every connection; the test declares it
    // before the storage.
    std::atomic<bool>& failing_;
    bool broken_ = false;
  };

  std::unique_ptr<DatabaseFactory> real_;
  std::atomic<bool>& failing_;
};

TEST_P(StorageEngines, ConnectionsThatFailedAreReopenedOnceTheFaultClears) {
  std::atomic<bool> failing{false};
  Storage storage(std::make_unique<FlakyFactory>(makeDatabaseFactory(database_->address()), failing), 4);
  const auto write = [&] {
    storage.transaction(true, [](StorageSession& s) { s.playerForEmail("w@example.com", 1, 3); });
  };
  // Four connections in the pool, then the fault.
  std::vector<std::future<void>> warm;
  // Started in parallel so that the writes can overlap and the pool opens more than one
  // connection.
  for (int i = 0; i < 4; ++i) warm.push_back(std::async(std::launch::async, write));
  for (auto& w : warm) w.get();
  failing = true;
  // Twice as many attempts as the pool has connections, so the fault can reach each of them and
  // also the opening of new ones.
  for (int i = 0; i < 8; ++i) EXPECT_THROW(write(), DatabaseError);
  failing = false;
  int failed = 0;
  // Forty writes over a pool of four give a broken connection left behind many chances to be
  // picked.
  for (int i = 0; i < 40; ++i) {
    try {
      write();
    } catch (const DatabaseError&) {
      ++failed;
    }
  }
  EXPECT_EQ(failed, 0) << "no broken connection went back to the pool";
}

TEST_P(StorageEngines, EveryAcknowledgedWriteSurvivesAKill) {
  // A child process writes from eight threads and reports each write once its transaction
  // returned; it is killed with SIGKILL midway. Every reported write must be found afterwards.
  constexpr int64_t kWindowMs = 1'000'000'000;
  open();  // the schema exists before the child starts
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeEnds[0]);
    // Database connections must not be carried across a fork. The storage opened for the schema
    // was a temporary and is already gone, and the child makes its own here.
    auto storage = open();
    std::vector<std::thread> writers;
    for (int w = 0; w < 8; ++w) {
      writers.emplace_back([&, w] {
        for (int64_t i = 0;; ++i) {
          // A million ids per writer keeps their ranges apart: the fifth write of writer 2 is
          // 2000004.
          const int64_t id = w * 1'000'000 + i;
          storage->transaction(true, [&](StorageSession& s) { s.countEvent("ack-" + std::to_string(id), kWindowMs, 1); });
          // Sent only after transaction() returned, which is what makes it an acknowledgement.
          // Eight bytes are well below PIPE_BUF, so ids from different threads arrive whole and
          // unmixed.
          if (write(pipeEnds[1], &id, sizeof id) != sizeof id) _exit(1);
        }
      });
    }
    for (auto& writer : writers) writer.join();
    // The child must not run on into the parent's part of the test, and _exit() also skips the
    // exit handlers it inherited.
    _exit(0);
  }
  // With the parent's write end closed, read() reports the end of the pipe once the child is gone,
  // and that ends the drain below.
  close(pipeEnds[1]);
  std::vector<int64_t> acknowledged;
  // Reads acknowledgements until the pipe stays empty for `quietMs` or `more` returns false.
  const auto readAcks = [&](int quietMs, const std::function<bool()>& more) {
    pollfd ready{pipeEnds[0], POLLIN, 0};
    int64_t id = 0;
    while (more() && poll(&ready, 1, quietMs) > 0 && read(pipeEnds[0], &id, sizeof id) == sizeof id) {
      acknowledged.push_back(id);
    }
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  // Stops after 1.5 s or 2000 acknowledgements, whichever comes first, while the child is still
  // writing.
  readAcks(1500, [&] { return std::chrono::steady_clock::now() < until && acknowledged.size() < 2000; });
  kill(child, SIGKILL);
  // Once the child is reaped nothing more can enter the pipe, and the bytes already in it outlive
  // their writer, so the drain that follows gets the last acknowledgement.
  waitpid(child, nullptr, 0);
  readAcks(0, [] { return true; });  // what was acknowledged before the kill
  close(pipeEnds[0]);
  ASSERT_GT(acknowledged.size(), 100u) << "the child wrote too little to show anything";

  auto storage = open();
  std::size_t lost = 0;
  storage->read([&](StorageSession& s) {
    // Looks in one direction only: a write that committed but was cut off before its report may be
    // in the database and is not counted as an error.
    for (const int64_t id : acknowledged) lost += s.eventCount("ack-" + std::to_string(id), kWindowMs, 1).count == 1 ? 0 : 1;
  });
  EXPECT_EQ(lost, 0u) << "of " << acknowledged.size() << " acknowledged writes";
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageEngines, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

TEST(SqliteStorage, RefusesToStartOnADatabaseItCannotWrite) {
  petrun::test::TempDir dir;
  const auto file = dir.path() / "service.sqlite";
  // A temporary that creates the file with its schema and closes it again at the end of the
  // statement, so that chattr has a finished database to act on.
  Storage(makeDatabaseFactory("sqlite:" + file.string()), 1);
  // The immutable flag stops even root from writing, which plain file permissions would not.
  // Setting it takes a privilege and a file system that supports it, hence the skip.
  if (std::system(("chattr +i '" + file.string() + "' 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "chattr +i is not available here";
  }
  std::string message;
  try {
    Storage storage(makeDatabaseFactory("sqlite:" + file.string()), 1);
  } catch (const DatabaseError& error) {
    message = error.what();
  }
  // Cleared before anything is checked, because an immutable file could not be deleted with the
  // temporary directory.
  std::system(("chattr -i '" + file.string() + "'").c_str());
  EXPECT_NE(message.find("cannot be written"), std::string::npos) << message;
}

TEST(SqliteStorage, TheWriteAheadLogStaysBoundedUnderSustainedWritesAndReads) {
  petrun::test::TempDir dir;
  const auto file = dir.path() / "service.sqlite";
  Storage storage(makeDatabaseFactory("sqlite:" + file.string()), 8);
  const std::string padding(2000, 'x');
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w) {
    workers.emplace_back([&, w] {
      for (int64_t i = 0; !stop; ++i) {
        storage.transaction(true, [&](StorageSession& s) {
          // The modulo limits each writer to 2000 different emails, so later rounds save runs for
          // players that already exist.
          const int64_t id = s.playerForEmail("p" + std::to_string(w) + "-" + std::to_string(i % 2000) + "@example.com", i, 3);
          s.saveRun(RunRecord{id, 1, 1, 1.0, padding, 1.0, "practice", RunFlag::None, i, std::nullopt});
        });
      }
    });
  }
  // Readers that always overlap: one of them holds a snapshot at any moment.
  for (int r = 0; r < 3; ++r) {
    workers.emplace_back([&] {
      while (!stop) {
        storage.transaction(false, [&](StorageSession& s) {
          s.top(100);
          // SQLite cannot start its log over from the beginning while a reader still uses it.
          // Sleeping inside the transaction keeps the snapshots overlapping, the case in which the
          // log could grow without limit.
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        });
      }
    });
  }
  constexpr std::uintmax_t kBound = 64u << 20;
  // 20 s of writes, or until the database holds 320 MiB, so a fast disk is not filled.
  constexpr std::uintmax_t kDatabaseCap = 320u << 20;
  std::uintmax_t largest = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    std::error_code error;
    // The log file may be absent at a given moment; with an error_code that is a skipped sample
    // and not an exception.
    const auto size = std::filesystem::file_size(dir.path() / "service.sqlite-wal", error);
    if (!error) largest = std::max(largest, size);
    // On error file_size() returns the largest possible value, which would pass the comparison;
    // `!error` keeps that from ending the loop early.
    if (std::filesystem::file_size(file, error) >= kDatabaseCap && !error) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  stop = true;
  for (auto& worker : workers) worker.join();
  const auto database = std::filesystem::file_size(file);
  EXPECT_LT(largest, kBound) << "write-ahead log reached " << (largest >> 20) << " MiB, database " << (database >> 20)
                             << " MiB";
  std::cout << "largest write-ahead log: " << (largest >> 20) << " MiB, database " << (database >> 20) << " MiB\n";
}

// A disk that stops taking writes (frozen, or a sync that never returns) holds SQLite's writer;
// a caller must get an error within the wait limit all the same, and the storage must carry on
// once the disk answers again.
TEST(SqliteStorage, AFrozenDiskGetsErrorsInBoundedTimeAndTheStorageRecoversByItself) {
  using Freeze = FreezingVfs::Freeze;
  petrun::test::TempDir dir;
  FreezingVfs vfs;
  for (const Freeze freeze : {Freeze::WritesAndSyncs, Freeze::Syncs}) {
    const bool writesFrozen = freeze == Freeze::WritesAndSyncs;
    const auto file = dir.path() / (writesFrozen ? "writes.sqlite" : "syncs.sqlite");
    Storage storage(makeDatabaseFactory("sqlite:" + file.string(), DatabaseLimits{2'000, 1'000}), 4);
    // A new email for each call gives every write a player to add, so none of them is a mere
    // lookup.
    std::atomic<int> next = 0;
    const auto write = [&] {
      storage.transaction(true, [&](StorageSession& s) { s.playerForEmail(std::to_string(next++) + "@example.com", 1, 3); });
    };
    write();
    std::vector<std::future<void>> frozen;
    /// Thaws however the test ends, before the futures wait for what the freeze holds.
    struct Thaw {
      // `thaw` is declared after `frozen` and so destroyed before it. In the other order a failed
      // ASSERT could hang in the futures' destructors.
      FreezingVfs& vfs;
      ~Thaw() { vfs.set(Freeze::None); }
    } thaw{vfs};
    vfs.set(freeze);
    // A copying checkpoint or the writer's restart reaches the frozen sync within 50 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < 3; ++i) frozen.push_back(std::async(std::launch::async, write));
    frozen.push_back(std::async(std::launch::async, [&] { storage.read([](StorageSession& s) { s.top(10); }); }));
    for (std::size_t i = 0; i < frozen.size(); ++i) {
      ASSERT_EQ(frozen[i].wait_for(std::chrono::seconds(10)), std::future_status::ready)
          << (writesFrozen ? "writes frozen" : "syncs frozen") << ": call " << i << " still waits after 10 s";
      // Calls 0 to 2 are the writes, call 3 is the read.
      const bool isWrite = i < 3;
      // While writes are frozen a commit cannot reach the disk, so an error is demanded. With only
      // syncs frozen a write may still get through, and a read may need no disk write at all, so
      // there either outcome is accepted.
      if (writesFrozen && isWrite) {
        EXPECT_THROW(frozen[i].get(), DatabaseError) << "call " << i;
      } else {
        try {
          frozen[i].get();  // may be served, or refused in bounded time
        } catch (const DatabaseError&) {
        }
      }
    }
    vfs.set(Freeze::None);
    // Uses the same storage, with nothing reset between the thaw and this call.
    EXPECT_NO_THROW(write()) << "the first write after the fault is served";
  }
}

TEST(PostgresStorage, AFrozenServerGetsErrorsInBoundedTimeAndTheStorageRecoversByItself) {
  petrun::test::TempDir dir;
  TestDatabase database(Backend::Postgres, dir.path());
  if (database.address().empty()) GTEST_SKIP() << "PETRUN_TEST_PG is not set";
  // postgresql://user@127.0.0.1:PORT/db -> the same through the proxy
  FreezingProxy proxy(FreezingProxy::portOf(database.address()));
  const std::string address = proxy.relayed(database.address());

  Storage storage(makeDatabaseFactory(address, DatabaseLimits{2'000, 1'000}), 4);
  const auto write = [&] {
    storage.transaction(true, [](StorageSession& s) { s.playerForEmail("f@example.com", 1, 3); });
  };
  // Leaves a working connection in the pool, so the freeze also strikes one that is already
  // established.
  write();
  proxy.freeze();
  // Two at once: one on the connection in the pool, one on a new connection.
  std::vector<std::future<void>> frozen;
  for (int i = 0; i < 2; ++i) frozen.push_back(std::async(std::launch::async, write));
  for (auto& attempt : frozen) {
    ASSERT_EQ(attempt.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "still waiting after 20 s";
    // The proxy keeps its sockets open while frozen, so no reset or refusal arrives to end the
    // wait; the error has to come from the storage's own limits.
    EXPECT_THROW(attempt.get(), DatabaseError);
  }
  proxy.thaw();
  EXPECT_NO_THROW(write()) << "the first request after the fault is served";
}

}  // namespace
}  // namespace petrun::service::test
