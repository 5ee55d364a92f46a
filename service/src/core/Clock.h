#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace petrun::service {

/// Service time: milliseconds since 1970-01-01 UTC. Tests inject their own.
using Clock = std::function<int64_t()>;

inline int64_t systemMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace petrun::service
