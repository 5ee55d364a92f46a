#pragma once

#include <vector>

#include "engine/device/Haptics.h"

namespace petrun::test {

/// Haptics that remember every impact asked of them, in order.
class RecordingHaptics final : public engine::Haptics {
 public:
  void impact(engine::HapticImpact strength) override { impacts.push_back(strength); }

  std::vector<engine::HapticImpact> impacts;
};

}  // namespace petrun::test
