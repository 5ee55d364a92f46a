/*
 * Maps names to callbacks and fires the calls scheduled on them when tick reaches their due time.
 * Calls refer to a callback by its index, which stays valid because entries are replaced in place
 * and never removed. Cancelling only sets a mark, so hasScheduled stays true until the next sweep.
 */
#include "engine/core/InvokeScheduler.h"

#include <algorithm>

namespace petrun::engine {

namespace {
// Float frame times summed in double land a hair short of round due times.
constexpr double dueTolerance = 1e-6;
}  // namespace

void InvokeScheduler::registerInvokable(std::string name, std::function<void()> callback) {
  const int existing = find(name);
  if (existing >= 0) {
    invokables_[static_cast<std::size_t>(existing)]->callback = std::move(callback);
    return;
  }
  invokables_.push_back(std::make_unique<Invokable>(Invokable{std::move(name), std::move(callback)}));
  // One pending call of every registered name fits without allocating during play.
  calls_.reserve(invokables_.size());
}

int InvokeScheduler::find(std::string_view name) const {
  for (std::size_t i = 0; i < invokables_.size(); ++i) {
    if (invokables_[i]->name == name) return static_cast<int>(i);
  }
  return -1;
}

bool InvokeScheduler::schedule(std::string_view name, double due, double every) {
  const int index = find(name);
  if (index < 0) return false;
  calls_.push_back({index, due, every, false});
  return true;
}

void InvokeScheduler::cancel(std::string_view name) {
  // An unknown name gives -1, which matches no call, since schedule refuses such names.
  const int index = find(name);
  for (Call& call : calls_) {
    if (call.invokable == index) call.cancelled = true;
  }
}

void InvokeScheduler::cancelAll() {
  for (Call& call : calls_) call.cancelled = true;
}

bool InvokeScheduler::isScheduled(std::string_view name) const {
  const int index = find(name);
  return std::any_of(calls_.begin(), calls_.end(),
                     [index](const Call& call) { return call.invokable == index && !call.cancelled; });
}

void InvokeScheduler::tick(double now) {
  // Fixed up front, so calls appended by callbacks wait for the next tick; indexing survives the
  // reallocation they may cause.
  const std::size_t count = calls_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (calls_[i].cancelled || calls_[i].due > now + dueTolerance) continue;
    const int invokable = calls_[i].invokable;
    if (calls_[i].every < 0.0) {
      // Marked before the callback runs, so the callback can schedule the same name again without
      // its new call being swept.
      calls_[i].cancelled = true;
    } else {
      // Steps from the old due time, not from now: due 1.0, every 0.5, ticked at 1.6 becomes 1.5
      // and fires again next tick.
      calls_[i].due += calls_[i].every;
    }
    invokables_[static_cast<std::size_t>(invokable)]->callback();
  }
  sweep();
}

void InvokeScheduler::sweep() {
  std::erase_if(calls_, [](const Call& call) { return call.cancelled; });
}

}  // namespace petrun::engine
