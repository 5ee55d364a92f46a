#pragma once

#include <memory>
#include <utility>

namespace petrun::game {

/// Lets a component hand callbacks to requests that may answer after it is gone.
///
/// Responsible for one token that dies with its owner: `guard(f)` wraps f so that it does
/// nothing once the owner (holding the Lifetime as a member) has been destroyed.
class Lifetime {
 public:
  template <class F>
  auto guard(F callback) const {
    return [alive = std::weak_ptr<int>(token_), callback = std::move(callback)](auto&&... args) {
      if (alive.lock()) callback(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

}  // namespace petrun::game
