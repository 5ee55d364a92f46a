#pragma once

namespace petrun::test {

/// Counts the heap allocations (global operator new) made while it exists. Only one may exist
/// at a time; the executable that uses it links AllocationCounter.cpp, which replaces operator new.
class AllocationCounter {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;
  long allocations() const;
};

}  // namespace petrun::test
