/*
 * Checks how Readiness turns a repeated probe into a ready flag and a reason, first with lambdas
 * as probes and then with a real Storage behind a FreezingProxy. The tests change what the probe
 * meets (an exception, a hang, a frozen server) and wait with becomes(), because a change shows in
 * state() only after some delay.
 */
#include <atomic>
#include <future>

#include <gtest/gtest.h>

#include "ops/Readiness.h"
#include "storage/Storage.h"
#include "support/FreezingProxy.h"
#include "support/ServiceFixture.h"

namespace petrun::service::test {
namespace {

using namespace std::chrono_literals;

/// Polls `state` until it answers `ready` (up to 20 s, so a loaded machine does not fail it).
bool becomes(const Readiness& readiness, bool ready) {
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < until) {
    if (readiness.state().ready == ready) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

TEST(Readiness, FollowsTheProbeAndFailsWhileStopping) {
  std::atomic<bool> failing = false;
  // The probe reports failure by throwing, and the text of its DatabaseError ends up in `why`
  // behind "database: ".
  Readiness readiness([&] { if (failing) throw DatabaseError("connection refused"); }, 5ms, 1s);
  readiness.start();
  EXPECT_TRUE(readiness.state().ready) << "the first probe ran before start() returned";
  failing = true;
  ASSERT_TRUE(becomes(readiness, false));
  EXPECT_EQ(readiness.state().why, "database: connection refused");
  failing = false;
  ASSERT_TRUE(becomes(readiness, true));
  // The probe still passes at this point, so the stop has to outweigh a good result.
  readiness.stopping();
  EXPECT_FALSE(readiness.state().ready);
  EXPECT_EQ(readiness.state().why, "stopping");
}

TEST(Readiness, AProbeThatHangsIsNotReadyOnceItTookLongerThanTheBound) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> probes = 0;
  // The first call sees 0 and returns, which lets start() finish. Later calls block on the shared
  // future; once the promise is set, wait() returns at once for every call after it.
  Readiness readiness([&] { if (probes++ > 0) released.wait(); }, 5ms, 50ms);
  readiness.start();
  ASSERT_TRUE(becomes(readiness, false));
  EXPECT_EQ(readiness.state().why, "database did not answer within 50 ms");
  release.set_value();
  EXPECT_TRUE(becomes(readiness, true)) << "answers again after the database did";
}

TEST(Readiness, AFrozenPostgresServerMakesTheServiceUnready) {
  petrun::test::TempDir dir;
  TestDatabase database(Backend::Postgres, dir.path());
  if (database.address().empty()) GTEST_SKIP() << "PETRUN_TEST_PG is not set";
  FreezingProxy proxy(FreezingProxy::portOf(database.address()));
  const std::string address = proxy.relayed(database.address());

  Storage storage(makeDatabaseFactory(address, DatabaseLimits{2'000, 1'000}), 2);
  Readiness readiness([&] { storage.probe(); }, 20ms, 1s);
  readiness.start();
  EXPECT_TRUE(readiness.state().ready);
  proxy.freeze();
  EXPECT_TRUE(becomes(readiness, false));
  proxy.thaw();
  EXPECT_TRUE(becomes(readiness, true)) << "a thawed server is probed on a new connection";
}

}  // namespace
}  // namespace petrun::service::test
