#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

namespace petrun::test {

/// Frequency in Hz from the interpolated times of the first and last upward zero crossings; 0
/// when the signal crosses upward fewer than twice.
inline double measuredFrequency(std::span<const float> signal, int sampleRate) {
  double first = 0.0, last = 0.0;
  int crossings = 0;
  for (std::size_t i = 1; i < signal.size(); ++i) {
    if (signal[i - 1] < 0.0f && signal[i] >= 0.0f) {
      double t = static_cast<double>(i - 1) + signal[i - 1] / (signal[i - 1] - signal[i]);
      if (crossings == 0) first = t;
      last = t;
      ++crossings;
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
