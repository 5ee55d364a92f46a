#pragma once

namespace petrun::engine {

enum class HapticImpact { Light, Medium, Heavy };

/// Short impacts on the device's haptics facility.
///
/// Responsible for nothing but playing an impact; switches that silence haptics are the caller's.
class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void impact(HapticImpact impact) = 0;
};

/// Haptics for a device without any: every impact is dropped.
class NullHaptics final : public Haptics {
 public:
  void impact(HapticImpact) override {}
};

}  // namespace petrun::engine
