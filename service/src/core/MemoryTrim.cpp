#include "core/MemoryTrim.h"

#include <malloc.h>

namespace petrun::service {

std::size_t MemoryTrim::heldFree() {
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  return info.fordblks;
#else
  return 0;
#endif
}

std::size_t MemoryTrim::poll() {
  const auto now = std::chrono::steady_clock::now();
  if (now < next_) return 0;
  next_ = now + every_;
  const std::size_t free = heldFree();
#if defined(__GLIBC__)
  if (free >= threshold_) malloc_trim(0);
#endif
  return free;
}

}  // namespace petrun::service
