/*
 * Turns termination signals into a polled flag, backed by a watchdog thread that ends the process
 * if teardown takes too long. The handler records the signal and posts a semaphore, which wakes
 * the watchdog to start the grace period.
 */
#include "platform/desktop/TerminationSignals.h"

#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace petrun::platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

/// The first signal received (0: none), and the semaphore that wakes the watchdog: both may be
/// touched from a signal handler.
std::atomic<int> received{0};
sem_t wake;

void onSignal(int signal) {
  int none = 0;
  // A failed exchange loads the stored signal into none, so the status names the first signal:
  // SIGTERM (15) then SIGINT gives 143.
  if (!received.compare_exchange_strong(none, signal)) _exit(128 + none);  // a second signal: at once
  sem_post(&wake);
}

}  // namespace

TerminationSignals::TerminationSignals(std::chrono::milliseconds grace) : grace_(grace) {
  received = 0;
  // The semaphore must exist before the thread waits on it and the handlers post to it.
  if (sem_init(&wake, 0, 0) != 0) throw std::runtime_error("cannot make the termination semaphore");
  watchdog_ = std::thread([this] { watch(); });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : kSignals) sigaction(signal, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  // Defaults come back first, so a later signal cannot post to the destroyed semaphore.
  for (const int signal : kSignals) sigaction(signal, &standard, nullptr);
  {
    const std::lock_guard lock(mutex_);
    finished_ = true;
  }
  changed_.notify_all();
  // Wakes a watchdog that saw no signal; finished_ is already set, so it returns without waiting.
  sem_post(&wake);
  watchdog_.join();
  sem_destroy(&wake);
}

bool TerminationSignals::requested() const { return received.load() != 0; }

void TerminationSignals::watch() {
  while (sem_wait(&wake) != 0 && errno == EINTR) {
  }
  std::unique_lock lock(mutex_);
  if (changed_.wait_for(lock, grace_, [this] { return finished_; })) return;
  _exit(128 + received.load());
}

}  // namespace petrun::platform
