#include <future>

#include "support/ServiceFixture.h"
#include "storage/Storage.h"

namespace petrun::service::test {
namespace {

/// The storage layer on its own, against each engine.
class StorageEngines : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(GetParam(), dir_.path());
    if (database_->address().empty()) GTEST_SKIP() << "PETRUN_TEST_PG is not set: PostgreSQL variant skipped";
  }
  std::unique_ptr<Storage> open() { return std::make_unique<Storage>(makeDatabaseFactory(database_->address()), 4); }

  petrun::test::TempDir dir_;
  std::unique_ptr<TestDatabase> database_;
};

TEST_P(StorageEngines, MigrationsRunOnceAndKeepTheData) {
  int64_t id = 0;
  {
    auto storage = open();
    EXPECT_EQ(storage->schemaVersion(), 4);
    id = storage->transaction(true, [](StorageSession& s) { return s.playerForEmail("keep@example.com", 5, 3); });
  }
  auto reopened = open();
  EXPECT_EQ(reopened->schemaVersion(), 4);
  const auto profile = reopened->transaction(false, [&](StorageSession& s) { return s.profile(id); });
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->email, "keep@example.com");
  EXPECT_EQ(profile->lives, 3);
  EXPECT_EQ(profile->lastLivesMs, 5);
}

TEST_P(StorageEngines, SeveralProcessesCanStartOnTheSameDatabaseAtOnce) {
  std::vector<std::future<int>> starts;
  for (int i = 0; i < 4; ++i) {
    starts.push_back(std::async(std::launch::async, [&] { return open()->schemaVersion(); }));
  }
  for (auto& start : starts) EXPECT_EQ(start.get(), 4);
}

TEST_P(StorageEngines, AFailedTransactionChangesNothing) {
  auto storage = open();
  EXPECT_THROW(storage->transaction(true,
                                    [](StorageSession& s) {
                                      s.rankIfBetter(s.playerForEmail("gone@example.com", 1, 3), 5.0, 1);
                                      throw std::runtime_error("midway");
                                    }),
               std::runtime_error);
  const auto rows = storage->transaction(false, [](StorageSession& s) { return s.top(10).size(); });
  EXPECT_EQ(rows, 0u);
  const auto again = storage->transaction(true, [](StorageSession& s) { return s.playerForEmail("gone@example.com", 1, 3); });
  EXPECT_GT(again, 0) << "the pool still works after a failure";
}

TEST_P(StorageEngines, TakingATokenSucceedsOnceEvenUnderRace) {
  auto storage = open();
  const int64_t id = storage->transaction(true, [](StorageSession& s) {
    const int64_t player = s.playerForEmail("t@example.com", 1, 3);
    s.saveToken("hash", TokenKind::Refresh, player, 1000);
    return player;
  });
  std::vector<std::future<bool>> takes;
  for (int i = 0; i < 8; ++i) {
    takes.push_back(std::async(std::launch::async, [&] {
      return storage->transaction(true, [](StorageSession& s) { return s.takeToken("hash", TokenKind::Refresh, 10); })
          .has_value();
    }));
  }
  int taken = 0;
  for (auto& take : takes) taken += take.get() ? 1 : 0;
  EXPECT_EQ(taken, 1);
  EXPECT_GT(id, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, StorageEngines, ::testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

}  // namespace
}  // namespace petrun::service::test
