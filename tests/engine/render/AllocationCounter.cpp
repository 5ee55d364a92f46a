/*
 * Replaces the global operator new and delete with malloc and free, and counts calls to new while
 * an AllocationCounter has counting switched on.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> counted{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++counted;
  // malloc may return null for size zero, which would look like running out of memory, so one byte
  // is requested instead.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace petrun::test {

AllocationCounter::AllocationCounter() {
  counted = 0;
  counting = true;
}
AllocationCounter::~AllocationCounter() { counting = false; }
long AllocationCounter::allocations() const { return counted; }

}  // namespace petrun::test
