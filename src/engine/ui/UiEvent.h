#pragma once

#include <functional>
#include <vector>

namespace petrun::engine {

/// A list of listeners for one UI event (a click, a changed value).
///
/// Listeners run in the order they were added. A listener may add or remove listeners or
/// destroy objects while the event runs: the event calls the listeners it had when invoked.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void removeAllListeners() { listeners_.clear(); }

  void invoke(Args... args) const {
    const std::vector<Listener> calling = listeners_;
    for (const auto& listener : calling) listener(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

}  // namespace petrun::engine
