#pragma once

#include <algorithm>
#include <cstdint>

namespace petrun::engine {

/// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  /// From 0..255 channels, as colours are usually written down.
  static constexpr Color bytes(int r, int g, int b, int a = 255) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
            static_cast<float>(a) / 255.0f};
  }

  /// Channel-wise product, as a tint applies to a colour.
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color&) const = default;

  /// The colour packed as 0xRRGGBBAA with channels rounded to bytes.
  std::uint32_t packed() const {
    return (byte(r) << 24) | (byte(g) << 16) | (byte(b) << 8) | byte(a);
  }
  static std::uint32_t byte(float channel) {
    return static_cast<std::uint32_t>(std::clamp(channel, 0.0f, 1.0f) * 255.0f + 0.5f);
  }
};

}  // namespace petrun::engine
