/*
 * Sends four blocking jobs through one pool in each of two rounds, so growth is seen from a fresh
 * pool and again after its spare threads had time to end.
 */
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

#include "api/GrowingThreadPool.h"

namespace petrun::service {
namespace {

using namespace std::chrono_literals;

/// Jobs that block until released, counting how many run at once.
struct BlockingJobs {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
  int done = 0;
  bool released = false;

  std::function<void()> job() {
    return [this] {
      std::unique_lock lock(mutex);
      ++running;
      changed.notify_all();
      changed.wait(lock, [this] { return released; });
      --running;
      ++done;
      changed.notify_all();
    };
  }
  bool reach(int count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 5s, [&] { return running >= count; });
  }
  void release() {
    const std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
};

TEST(GrowingThreadPool, GrowsToItsMaximumWhenBusyAndFinishesQueuedJobsOnShutdown) {
  // One steady thread, at most three, and 20 ms of idling before a spare one ends; the 100 ms
  // pause below is five times that.
  GrowingThreadPool pool({1, 3, 20ms});
  for (int round = 0; round < 2; ++round) {
    BlockingJobs jobs;
    for (int i = 0; i < 4; ++i) pool.enqueue(jobs.job());
    ASSERT_TRUE(jobs.reach(3)) << "round " << round << ": three jobs at once on one steady thread";
    {
      const std::lock_guard lock(jobs.mutex);
      EXPECT_EQ(jobs.running, 3) << "the fourth waits for a free thread";
    }
    jobs.release();
    if (round == 0) {
      std::unique_lock lock(jobs.mutex);
      // The jobs point into this round's `jobs`, so all four must be done before it goes out of
      // scope. In the second round shutdown() does that waiting.
      ASSERT_TRUE(jobs.changed.wait_for(lock, 5s, [&] { return jobs.done == 4; }));
      lock.unlock();
      std::this_thread::sleep_for(100ms);  // the spare threads end; the next round starts new ones
    } else {
      pool.shutdown();
      EXPECT_EQ(jobs.done, 4);
    }
  }
}

}  // namespace
}  // namespace petrun::service
