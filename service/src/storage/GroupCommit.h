#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "storage/Database.h"

namespace petrun::service {

/// How the one writer of an engine that allows a single writer at a time works.
struct GroupCommitDef {
  std::size_t maxBatch = 128;  ///< write jobs committed together at most
  /// How often `checkpoint` runs between two batches; 0 = never.
  std::chrono::milliseconds checkpointEvery{0};
  /// ... or sooner, once the writer's commit left this many frames in the log; 0 = no bound.
  int64_t checkpointAtLogFrames = 0;
  /// Keeps the engine's log bounded; runs on the writer's thread while no write transaction is
  /// open. False when it could not run now: it is tried again a moment later. Its DatabaseError
  /// is ignored (the next round tries again).
  std::function<bool(Database&)> checkpoint;
  /// How long run() waits for its commit before it gives up with a DatabaseError (a disk that
  /// stopped answering holds the writer); 0 = for ever.
  std::chrono::milliseconds waitLimit{0};
};

/// Runs every write transaction of the process on one thread with a connection of its own,
/// committing the jobs that queued meanwhile in one transaction (group commit).
///
/// Responsible for: running each job under a savepoint of its own, so a job that throws rolls
/// back alone; answering each caller only after the commit that holds its job (or with the
/// error that lost it), or once `waitLimit` has passed: a job still queued then never runs, and
/// one already run may still be committed later; closing the connection after a failed begin,
/// commit or rollback and opening a new one for the next batch; running the checkpoints between
/// batches.
class GroupCommit {
 public:
  /// A job: the work of one write transaction on the writer's connection, inside an open
  /// transaction. It must not begin, commit or roll back itself.
  using Job = std::function<void(Database&)>;

  GroupCommit(DatabaseFactory& factory, GroupCommitDef def);
  /// Runs the jobs still queued, then stops the thread.
  ~GroupCommit();
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  /// Runs `job` in the next batch and returns once that batch is committed; rethrows what the
  /// job threw, or the error that made its batch fail, or throws DatabaseError when the commit
  /// did not come within `waitLimit`. `job` is never running when this returns. Called by many
  /// threads at once.
  void run(Job job);

 private:
  /// One caller's job, shared by the caller and the writer; its state changes under mutex_.
  struct Pending {
    enum class State { Queued, Running, Ran, Done, Abandoned };
    Job job;
    State state = State::Queued;
    std::exception_ptr error;
  };
  using PendingPtr = std::shared_ptr<Pending>;
  /// Moves `pending` on (under mutex_) and wakes the callers that wait.
  void advance(Pending& pending, Pending::State state, std::exception_ptr error = nullptr);

  void loop();
  /// Runs and commits the jobs. Those a failed transaction took with it fail with its error;
  /// the jobs after them run in a new transaction.
  void commitBatch(std::deque<PendingPtr>& batch);
  Database& connection();
  void closeConnection();
  void checkpointIfDue();

  DatabaseFactory& factory_;
  const GroupCommitDef def_;
  std::unique_ptr<Database> db_;  ///< the writer's connection; opened on demand
  std::chrono::steady_clock::time_point nextCheckpoint_;

  std::mutex mutex_;
  std::condition_variable wake_;      ///< the writer: jobs queued or stopping
  std::condition_variable progress_;  ///< the callers: a job changed state
  std::deque<PendingPtr> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace petrun::service
