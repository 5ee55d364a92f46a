#pragma once

#include <cstdint>

namespace petrun::engine {

/// The run's one source of chance: a seeded generator whose draws are the same on every platform.
///
/// Responsible for integer and float draws from a 64-bit state (xoshiro256** seeded through
/// splitmix64). No standard distribution is used, so a seed and a fixed frame time replay a run
/// exactly. Main thread only.
class Random {
 public:
  explicit Random(std::uint64_t seed = 0) { reseed(seed); }

  void reseed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  /// The next raw 64 bits.
  std::uint64_t next();
  /// A whole number in min..max-1 (min when max <= min), every value equally likely.
  int range(int minInclusive, int maxExclusive);
  /// A float in min..max, both ends included.
  float range(float minInclusive, float maxInclusive);
  /// A float in 0..1, both ends included.
  float value();

 private:
  std::uint64_t state_[4] = {};
  std::uint64_t seed_ = 0;
};

}  // namespace petrun::engine
