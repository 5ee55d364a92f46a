/*
 * Runs the service binary's backup command on a live database while four clients keep posting
 * runs, then holds the copy against what the clients were told. Each writer logs the moment of
 * every 200 reply, and the backup's start and end times split those logs into runs that must be in
 * the copy and runs that show writing went on. The copy passes through Storage before its rows are
 * read with SQLite directly, so it must also be a database the service can open.
 */
#include <future>
#include <set>

#include <sqlite3.h>

#include "support/ProcessRun.h"
#include "support/ServiceFixture.h"

namespace petrun::service::test {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

class Backup : public ServiceFixture {};

/// The (writer, sequence) pairs of the runs in a SQLite file.
std::set<std::pair<int, int>> runsIn(const std::filesystem::path& file) {
  std::set<std::pair<int, int>> runs;
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  // The test stores writer + 1 as level and the sequence as coins, so the third run of writer 0
  // reads back as (1, 3).
  sqlite3_prepare_v2(db, "SELECT level, coins FROM runs", -1, &statement, nullptr);
  // A failed open or prepare leaves the statement null, so an unreadable file gives an empty set
  // and not an error.
  while (statement && sqlite3_step(statement) == SQLITE_ROW) {
    runs.emplace(sqlite3_column_int(statement, 0), sqlite3_column_int(statement, 1));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return runs;
}

TEST_P(Backup, ACopyTakenUnderWriteLoadHoldsEveryWriteAcknowledgedBeforeItBegan) {
  constexpr int kWriters = 4;
  std::vector<Session> players;
  for (int i = 0; i < kWriters; ++i) players.push_back(signIn("writer" + std::to_string(i) + "@example.com"));
  std::atomic<bool> writing = true;
  struct Acknowledged {
    int sequence;
    SteadyClock::time_point at;
  };
  std::vector<std::future<std::vector<Acknowledged>>> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(std::async(std::launch::async, [&, w] {
      std::vector<Acknowledged> acknowledged;
      const auto connection = client();
      // The sequence goes up even when a post fails, so a number belongs to a single request.
      for (int sequence = 1; writing; ++sequence) {
        const auto reply = connection->Post(
            "/api/v1/profile/addRun", game(players[static_cast<std::size_t>(w)]),
            httplib::Params{{"coins", std::to_string(sequence)}, {"level", std::to_string(w + 1)}, {"distance", "0.1"},
                            {"powerups", R"({"magnet":0,"snail":0,"shield":0})"}, {"duration", "60"},
                            {"type", "practice"}});
        // The clock is read after the reply arrived, so a time before `began` proves the write was
        // acknowledged before the backup started.
        if (reply && reply->status == 200) acknowledged.push_back({sequence, SteadyClock::now()});
      }
      return acknowledged;
    }));
  }
  std::this_thread::sleep_for(300ms);
  // Dropping 7 characters removes "sqlite:" and leaves the file path; this holds because the suite
  // is instantiated for SQLite alone.
  const std::filesystem::path copy = std::filesystem::path(databaseAddress().substr(7)).parent_path() / "copy.sqlite";
  const auto began = SteadyClock::now();
  const auto backup =
      petrun::test::runProcess({PETRUN_SERVICE_BINARY, "backup", "--db", databaseAddress(), "--to", copy.string()});
  const auto ended = SteadyClock::now();
  std::this_thread::sleep_for(100ms);
  // Cleared before the ASSERT, which returns on failure: the futures' destructors wait for loops
  // that end only on this flag.
  writing = false;
  ASSERT_EQ(backup.exitCode, 0) << backup.output;

  // Restored: the service's storage opens the copy (and would migrate it forward).
  const std::filesystem::path restored = copy.parent_path() / "restored.sqlite";
  std::filesystem::copy_file(copy, restored);
  { Storage reopened(makeDatabaseFactory("sqlite:" + restored.string()), 1); }
  const auto inCopy = runsIn(restored);
  std::size_t before = 0;
  std::size_t after = 0;
  for (int w = 0; w < kWriters; ++w) {
    for (const Acknowledged& write : writers[static_cast<std::size_t>(w)].get()) {
      // Runs acknowledged between `began` and `ended` may be in the copy or not, so they are
      // neither checked nor counted.
      if (write.at < began) {
        ++before;
        EXPECT_TRUE(inCopy.contains({w + 1, write.sequence})) << "writer " << w << " run " << write.sequence;
      } else if (write.at > ended) {
        ++after;
      }
    }
  }
  EXPECT_GT(before, 0u) << "the copy was taken under load";
  EXPECT_GT(after, 0u) << "writes went on after the copy";
  EXPECT_LT(inCopy.size(), runsIn(databaseAddress().substr(7)).size()) << "later writes are not in the copy";
}

INSTANTIATE_TEST_SUITE_P(Backends, Backup, ::testing::Values(Backend::Sqlite), backendName);

}  // namespace
}  // namespace petrun::service::test
