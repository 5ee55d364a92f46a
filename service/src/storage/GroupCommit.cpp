/*
 * Funnels write jobs from many threads to one writer thread, which runs them in batches, one
 * transaction per batch where nothing fails. Callers queue a shared Pending and sleep until the
 * writer marks it Done. The mutex guards the queue and the job states but is not held while jobs,
 * commits or checkpoints run, so new jobs can queue meanwhile. The connection belongs to the
 * writer thread alone.
 */
#include "storage/GroupCommit.h"

#include <vector>

namespace petrun::service {

namespace {
/// How soon a checkpoint that could not run is tried again.
constexpr std::chrono::milliseconds kCheckpointRetry{5};
}  // namespace

GroupCommit::GroupCommit(DatabaseFactory& factory, GroupCommitDef def)
    : factory_(factory), def_(std::move(def)), nextCheckpoint_(std::chrono::steady_clock::now() + def_.checkpointEvery) {
  thread_ = std::thread([this] { loop(); });
}

GroupCommit::~GroupCommit() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void GroupCommit::run(Job job) {
  // Shared ownership lets the writer finish with the entry after a caller that timed out has left.
  auto pending = std::make_shared<Pending>();
  pending->job = std::move(job);
  std::unique_lock lock(mutex_);
  if (stopping_) throw DatabaseError("the storage is shutting down");
  queue_.push_back(pending);
  wake_.notify_one();
  using State = Pending::State;
  const auto finished = [&] { return pending->state == State::Done; };
  if (def_.waitLimit.count() <= 0) {
    progress_.wait(lock, finished);
  } else if (!progress_.wait_for(lock, def_.waitLimit, finished)) {
    if (pending->state == State::Queued) {
      pending->state = State::Abandoned;  // the writer skips it
      throw DatabaseError("the database took no write for " + std::to_string(def_.waitLimit.count()) + " ms");
    }
    // A job runs in memory, briefly; it holds the caller's state, so it must end before the caller does.
    progress_.wait(lock, [&] { return pending->state != State::Running; });
    // In state Ran the job's work is finished but its commit is still open, so the caller may
    // leave without knowing the outcome.
    if (!finished()) {
      throw DatabaseError("the database did not confirm a write within " + std::to_string(def_.waitLimit.count()) + " ms");
    }
  }
  if (pending->error) std::rethrow_exception(pending->error);
}

void GroupCommit::advance(Pending& pending, Pending::State state, std::exception_ptr error) {
  {
    const std::lock_guard lock(mutex_);
    pending.state = state;
    if (error) pending.error = std::move(error);
  }
  // All callers share one condition variable, so each must wake and check its own state.
  progress_.notify_all();
}

void GroupCommit::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    const auto ready = [this] { return stopping_ || !queue_.empty(); };
    if (def_.checkpointEvery.count() > 0) wake_.wait_until(lock, nextCheckpoint_, ready);
    else wake_.wait(lock, ready);
    // Stopping alone isn't enough to leave: jobs already queued are still run.
    if (queue_.empty() && stopping_) return;
    std::deque<PendingPtr> batch;
    // With maxBatch 128 and 200 live jobs queued, this round takes 128 and the next takes 72.
    // Abandoned entries are dropped without using up a place.
    while (!queue_.empty() && batch.size() < def_.maxBatch) {
      if (queue_.front()->state != Pending::State::Abandoned) batch.push_back(std::move(queue_.front()));
      queue_.pop_front();
    }
    lock.unlock();
    if (!batch.empty()) commitBatch(batch);
    checkpointIfDue();
    lock.lock();
  }
}

void GroupCommit::commitBatch(std::deque<PendingPtr>& batch) {
  using State = Pending::State;
  // Each pass is one transaction. If A ran, and B threw and couldn't be rolled back, A fails with
  // the rollback's error, B with its own, and C gets a new transaction in the next pass.
  while (!batch.empty()) {
    try {
      connection().begin(true);
    } catch (...) {
      // Nothing can be written now: every waiting caller hears why, none is kept waiting.
      closeConnection();
      for (const PendingPtr& pending : batch) advance(*pending, State::Done, std::current_exception());
      return;
    }
    std::vector<PendingPtr> ran;
    ran.reserve(batch.size());
    std::exception_ptr lost;  // set when the transaction itself failed
    while (!batch.empty() && !lost) {
      PendingPtr pending = std::move(batch.front());
      batch.pop_front();
      {
        const std::lock_guard lock(mutex_);
        // Checked under the same lock that sets Running, so a caller can't abandon a job that is
        // about to start.
        if (pending->state == State::Abandoned) continue;  // its caller gave up while it waited here
        pending->state = State::Running;
      }
      try {
        db_->query("SAVEPOINT job");
      } catch (...) {
        lost = std::current_exception();
        advance(*pending, State::Done, lost);
        break;
      }
      try {
        pending->job(*db_);
        db_->query("RELEASE job");
        // Ran is not yet Done: the caller hears of success only after the commit.
        advance(*pending, State::Ran);
        ran.push_back(std::move(pending));
      } catch (...) {
        // The job's own error is final whatever becomes of the batch, so its caller is answered at
        // once.
        advance(*pending, State::Done, std::current_exception());
        try {
          db_->query("ROLLBACK TO job");
          db_->query("RELEASE job");
        } catch (...) {
          lost = std::current_exception();
        }
      }
    }
    if (!lost) {
      try {
        db_->commit();
      } catch (...) {
        lost = std::current_exception();
      }
    }
    if (lost) closeConnection();
    // A null error means the commit succeeded; otherwise every job that ran in this transaction is
    // reported as lost.
    for (const PendingPtr& pending : ran) advance(*pending, State::Done, lost);
  }
}

Database& GroupCommit::connection() {
  if (!db_) db_ = factory_.open();
  return *db_;
}

void GroupCommit::closeConnection() {
  if (!db_) return;
  try {
    // A failed transaction may still be open, so it is rolled back before the connection is
    // dropped; connection() opens the next one on demand.
    db_->rollback();
  } catch (const std::exception&) {
    // The connection is closed below either way.
  }
  db_.reset();
}

void GroupCommit::checkpointIfDue() {
  const auto now = std::chrono::steady_clock::now();
  if (def_.checkpointEvery.count() <= 0) return;
  // A full log brings the checkpoint forward, before its time is due.
  const bool logFull = db_ && def_.checkpointAtLogFrames > 0 && db_->logFrames() >= def_.checkpointAtLogFrames;
  if (now < nextCheckpoint_ && !logFull) return;
  bool ran = true;
  try {
    ran = def_.checkpoint(connection());
  } catch (const DatabaseError&) {
    // Busy or failing now: the next round tries again.
  }
  // A checkpoint that reports false is due again in 5 ms. One that threw leaves ran true and waits
  // the normal interval, unless the log is full.
  nextCheckpoint_ = now + (ran ? def_.checkpointEvery : kCheckpointRetry);
}

}  // namespace petrun::service
