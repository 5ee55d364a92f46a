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
  std::future<void> done;
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) throw DatabaseError("the storage is shutting down");
    queue_.push_back(Pending{std::move(job), {}});
    done = queue_.back().done.get_future();
  }
  wake_.notify_one();
  done.get();
}

void GroupCommit::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    const auto ready = [this] { return stopping_ || !queue_.empty(); };
    if (def_.checkpointEvery.count() > 0) wake_.wait_until(lock, nextCheckpoint_, ready);
    else wake_.wait(lock, ready);
    if (queue_.empty() && stopping_) return;
    std::deque<Pending> batch;
    while (!queue_.empty() && batch.size() < def_.maxBatch) {
      batch.push_back(std::move(queue_.front()));
      queue_.pop_front();
    }
    lock.unlock();
    if (!batch.empty()) commitBatch(batch);
    checkpointIfDue();
    lock.lock();
  }
}

void GroupCommit::commitBatch(std::deque<Pending>& batch) {
  while (!batch.empty()) {
    try {
      connection().begin(true);
    } catch (...) {
      // Nothing can be written now: every waiting caller hears why, none is kept waiting.
      closeConnection();
      for (Pending& pending : batch) pending.done.set_exception(std::current_exception());
      return;
    }
    std::vector<Pending> ran;
    ran.reserve(batch.size());
    std::exception_ptr lost;  // set when the transaction itself failed
    while (!batch.empty() && !lost) {
      Pending pending = std::move(batch.front());
      batch.pop_front();
      try {
        db_->query("SAVEPOINT job");
      } catch (...) {
        lost = std::current_exception();
        pending.done.set_exception(lost);
        break;
      }
      try {
        pending.job(*db_);
        db_->query("RELEASE job");
        ran.push_back(std::move(pending));
      } catch (...) {
        pending.done.set_exception(std::current_exception());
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
    if (lost) {
      closeConnection();
      for (Pending& pending : ran) pending.done.set_exception(lost);
    } else {
      for (Pending& pending : ran) pending.done.set_value();
    }
  }
}

Database& GroupCommit::connection() {
  if (!db_) db_ = factory_.open();
  return *db_;
}

void GroupCommit::closeConnection() {
  if (!db_) return;
  try {
    db_->rollback();
  } catch (const std::exception&) {
    // The connection is closed below either way.
  }
  db_.reset();
}

void GroupCommit::checkpointIfDue() {
  const auto now = std::chrono::steady_clock::now();
  if (def_.checkpointEvery.count() <= 0) return;
  const bool logFull = db_ && def_.checkpointAtLogFrames > 0 && db_->logFrames() >= def_.checkpointAtLogFrames;
  if (now < nextCheckpoint_ && !logFull) return;
  bool ran = true;
  try {
    ran = def_.checkpoint(connection());
  } catch (const DatabaseError&) {
    // Busy or failing now: the next round tries again.
  }
  nextCheckpoint_ = now + (ran ? def_.checkpointEvery : kCheckpointRetry);
}

}  // namespace petrun::service
