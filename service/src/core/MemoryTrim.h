#pragma once

#include <chrono>
#include <cstddef>

namespace petrun::service {

/// Gives memory the process freed back to the system, as after a flood of connections.
///
/// Responsible for: looking, at most every `every`, at how much freed memory the allocator
/// holds, and once that passes `threshold` and half of what is in use (as when a flood has
/// passed, not while a steady load reuses it) asking it to return what it can (glibc's
/// malloc_trim, which also releases free pages in the middle of its arenas, holding each arena
/// for its moment). Called from one thread (the service's maintenance loop).
class MemoryTrim {
 public:
  explicit MemoryTrim(std::size_t threshold = std::size_t{4} << 20,
                      std::chrono::steady_clock::duration every = std::chrono::seconds(5))
      : threshold_(threshold), every_(every) {}

  /// Trims when it is time and worth it; true when it did.
  bool poll();

 private:
  const std::size_t threshold_;
  const std::chrono::steady_clock::duration every_;
  std::chrono::steady_clock::time_point next_{};
};

}  // namespace petrun::service
