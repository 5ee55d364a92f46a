#pragma once

#include "engine/core/PersistentSingleton.h"

namespace petrun::game {

/// Fixes the frame rate the whole app aims for.
///
/// Responsible for setting the display's target frame rate to kTargetFrameRate when the first
/// instance wakes; that instance lives for the whole app run and later copies destroy
/// themselves. Without a display it only logs a warning.
class ApplicationFrameRate final : public engine::PersistentSingleton<ApplicationFrameRate> {
 public:
  PETRUN_COMPONENT(ApplicationFrameRate)

  static constexpr int kTargetFrameRate = 60;

  void awake() override;
};

}  // namespace petrun::game
