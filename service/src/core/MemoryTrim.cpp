/*
 * Has glibc return free heap memory to the system, at a bounded rate; with other C libraries
 * poll() returns false.
 */
#include "core/MemoryTrim.h"

#include <malloc.h>

namespace petrun::service {

bool MemoryTrim::poll() {
  const auto now = std::chrono::steady_clock::now();
  if (now < next_) return false;
  // Set before the heap is looked at, so a look that trims nothing also waits out `every_`.
  next_ = now + every_;
#if defined(__GLIBC__)
  const struct mallinfo2 heap = mallinfo2();
  if (heap.fordblks < threshold_ || heap.fordblks * 2 < heap.uordblks) return false;
  malloc_trim(0);
  return true;
#else
  return false;
#endif
}

}  // namespace petrun::service
