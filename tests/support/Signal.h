#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

namespace petrun::test {

/// Frequency in Hz from the interpolated times of the first and last upward crossings of a tenth
/// of the peak, each counted only after the signal has been below minus that level; 0 when it
/// crosses fewer than twice. The level keeps the count on the wave's edges: crossings of zero
/// itself move with the least noise where a wave lingers near silence (a rounding to 16 bits
/// shifts them by whole samples).
inline double measuredFrequency(std::span<const float> signal, int sampleRate) {
  float level = 0.0f;
  for (float s : signal) level = std::max(level, std::fabs(s));
  level *= 0.1f;
  double first = 0.0, last = 0.0;
  int crossings = 0;
  bool below = false;
  for (std::size_t i = 1; i < signal.size(); ++i) {
    if (signal[i - 1] < -level) below = true;
    if (below && signal[i - 1] < level && signal[i] >= level) {
      double t = static_cast<double>(i - 1) + (level - signal[i - 1]) / (signal[i] - signal[i - 1]);
      if (crossings == 0) first = t;
      last = t;
      ++crossings;
      below = false;
    }
  }
  if (crossings < 2) return 0.0;
  return (crossings - 1) / ((last - first) / sampleRate);
}

inline double rms(std::span<const float> signal) {
  double sum = 0.0;
  for (float s : signal) sum += double(s) * s;
  return signal.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(signal.size()));
}

inline float peak(std::span<const float> signal) {
  float largest = 0.0f;
  for (float s : signal) largest = std::max(largest, std::fabs(s));
  return largest;
}

/// The samples from `fromSeconds` for `seconds` (clipped to the signal).
inline std::span<const float> window(std::span<const float> signal, int sampleRate, double fromSeconds, double seconds) {
  auto from = std::min(signal.size(), static_cast<std::size_t>(fromSeconds * sampleRate));
  auto count = std::min(signal.size() - from, static_cast<std::size_t>(seconds * sampleRate));
  return signal.subspan(from, count);
}

}  // namespace petrun::test
