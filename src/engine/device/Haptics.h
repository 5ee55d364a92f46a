#pragma once

namespace petrun::engine {

/// Strength presets of a short haptic impact.
enum class HapticImpact { Light, Medium, Heavy };

/// The device's vibration facility.
///
/// Responsible for playing one short impact per call; a device without vibration does nothing.
/// Never blocks and never throws. Main thread only.
class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void impact(HapticImpact strength) = 0;
};

/// Haptics for machines without any vibration hardware.
class NullHaptics final : public Haptics {
 public:
  void impact(HapticImpact) override {}
};

}  // namespace petrun::engine
