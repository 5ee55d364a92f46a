/*
 * Expands one 64-bit seed into four state words and derives integer and float draws from next(),
 * so the order and number of calls decide every later result.
 */
#include "engine/core/Random.h"

namespace petrun::engine {
namespace {

std::uint64_t splitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::reseed(std::uint64_t seed) {
  seed_ = seed;
  std::uint64_t x = seed;
  // splitMix advances x on each pass, so the four words differ even for seed 0; an all-zero state
  // would make next() return 0 forever.
  for (auto& word : state_) word = splitMix(x);
}

std::uint64_t Random::next() {
  const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting, since the span from INT_MIN to INT_MAX does not fit an int.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  // The limit is a multiple of span: for span 6 it is 2^64 - 4, so the top four draws are thrown
  // away.
  std::uint64_t draw = next();
  while (draw >= limit) draw = next();
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw % span));
}

float Random::value() {
  // 24 bits give every float step of 0..1 with both ends reachable.
  constexpr double steps = static_cast<double>((1u << 24) - 1);
  return static_cast<float>(static_cast<double>(next() >> 40) / steps);
}

float Random::range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace petrun::engine
