/*
 * Plain value arithmetic on float pairs, nearly all of it constexpr; only length, distance and
 * rotated need the maths library at run time. No operation checks its input, so dividing by zero
 * yields infinities or NaN rather than an error.
 */
#pragma once

#include <cmath>

namespace petrun::engine {

/// A 2D vector of floats: positions in world units (metres), screen pixels, scales and velocities.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

  static constexpr Vec2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vec2 one() { return {1.0f, 1.0f}; }

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact comparison per component, without tolerance: 0.0 equals -0.0, and a NaN makes a vector
  // unequal even to itself.
  constexpr bool operator==(const Vec2&) const = default;

  /// Component-wise product (applying a scale).
  constexpr Vec2 scaledBy(Vec2 s) const { return {x * s.x, y * s.y}; }
  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
  float length() const { return std::hypot(x, y); }
  /// This vector turned counter-clockwise by `degrees`.
  Vec2 rotated(float degrees) const {
    if (degrees == 0.0f) return *this;
    const float radians = degrees * 3.14159265358979f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // The standard rotation matrix: (1, 0) turned by 90 degrees gives c = 0 and s = 1 up to
    // rounding, hence (0, 1).
    return {x * c - y * s, x * s + y * c};
  }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

inline float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
// t is not clamped: from 2 to 6, t = 0.5 gives 4 and t = 1.5 runs on to 8.
constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

}  // namespace petrun::engine
