#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace petrun::engine {

/// One component's delayed calls by name.
///
/// Responsible for the registered callable names and the calls scheduled on them (once after a
/// delay, or repeating), due on the scaled clock, each fired at most once per tick. A callback may
/// schedule or cancel calls (its own included): cancelled calls are only marked and swept at the
/// end of the tick; calls scheduled during a tick first fire on the next one. A steady repeating
/// call does not allocate.
class InvokeScheduler {
 public:
  void registerInvokable(std::string name, std::function<void()> callback);
  bool hasInvokable(std::string_view name) const { return find(name) >= 0; }
  /// False when the name was never registered. `every` < 0 means once.
  bool schedule(std::string_view name, double due, double every);
  void cancel(std::string_view name);
  void cancelAll();
  bool isScheduled(std::string_view name) const;
  bool hasScheduled() const { return !calls_.empty(); }
  /// Fires the calls due at `now` (scaled clock seconds).
  void tick(double now);

 private:
  struct Invokable {
    std::string name;
    std::function<void()> callback;
  };
  struct Call {
    int invokable;
    double due;
    double every;
    bool cancelled;
  };
  int find(std::string_view name) const;
  void sweep();

  // Held by pointer so each callback stays in place while it runs, even if it registers another
  // name; nothing is allocated until the first name is registered.
  std::vector<std::unique_ptr<Invokable>> invokables_;
  std::vector<Call> calls_;
};

}  // namespace petrun::engine
