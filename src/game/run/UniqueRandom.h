#pragma once

#include <vector>

namespace petrun::engine {
class Random;
}

namespace petrun::game {

/// Draws indices without repetition: each of 0..max-1 comes up once before any comes up again.
///
/// Responsible for the bag of unused indices, refilled from the caller's max when it is empty.
/// The bag keeps its capacity, so draws allocate nothing after the first fill.
class UniqueRandom {
 public:
  explicit UniqueRandom(engine::Random& random) : random_(random) {}

  /// An unused index in 0..max-1; `min` is ignored (callers pass 0).
  int Range(int min, int max);
  const std::vector<int>& bag() const { return rno; }

 private:
  engine::Random& random_;
  std::vector<int> rno;
};

}  // namespace petrun::game
