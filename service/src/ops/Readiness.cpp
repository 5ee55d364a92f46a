/*
 * Runs a database probe periodically on its own thread and keeps the outcome under a mutex, where
 * state() reads it without waiting for a probe. The probe itself runs unlocked, so a hanging one
 * can be noticed from its start time.
 */
#include "ops/Readiness.h"

#include <exception>

namespace petrun::service {

Readiness::Readiness(Probe probe, Clock::duration every, Clock::duration answerWithin)
    : probe_(std::move(probe)), every_(every), answerWithin_(answerWithin) {}

Readiness::~Readiness() {
  {
    const std::lock_guard lock(mutex_);
    // Ends the loop's wait; a probe under way must still return before the join completes.
    stopping_ = true;
    ended_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Readiness::start() {
  runOnce();
  thread_ = std::thread([this] { loop(); });
}

void Readiness::stopping() {
  const std::lock_guard lock(mutex_);
  stopping_ = true;
}

Readiness::State Readiness::state() const {
  const std::lock_guard lock(mutex_);
  // Stopping outranks every probe result and is never reset.
  if (stopping_) return {false, "stopping"};
  const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(answerWithin_).count();
  // Catches a probe that is still hanging, while lastOk_ still holds the previous result.
  if (probing_ && Clock::now() - probeStarted_ > answerWithin_) {
    return {false, "database did not answer within " + std::to_string(limit) + " ms"};
  }
  if (!lastOk_) return {false, lastError_};
  return {true, ""};
}

void Readiness::runOnce() {
  const Clock::time_point started = Clock::now();
  {
    const std::lock_guard lock(mutex_);
    probing_ = true;
    probeStarted_ = started;
  }
  std::string error;
  try {
    probe_();
  } catch (const std::exception& failure) {
    error = std::string("database: ") + failure.what();
  }
  const auto took = Clock::now() - started;
  const std::lock_guard lock(mutex_);
  probing_ = false;
  // A late success counts as a failure too.
  if (error.empty() && took > answerWithin_) error = "database answered too slowly";
  lastOk_ = error.empty();
  lastError_ = std::move(error);
}

void Readiness::loop() {
  std::unique_lock lock(mutex_);
  while (!wake_.wait_for(lock, every_, [this] { return ended_; })) {
    // Released so that state() and stopping() aren't blocked during the probe.
    lock.unlock();
    runOnce();
    lock.lock();
  }
}

}  // namespace petrun::service
