#pragma once

#include "engine/core/Component.h"
#include "engine/render/RenderTypes.h"

namespace petrun::engine {
class RectTransform;
}

namespace petrun::game {

/// Keeps the device's safe area for interface bounds and puts the screen in full-screen mode.
///
/// Responsible for reading the device safe area once per app run (the first instance that starts
/// stores it in the shared `safeArea`), for switching the display to full screen whenever it is
/// enabled, and for forgetting the applied area when the orientation changes.
class SafeAreaBounds final : public engine::Component {
 public:
  PETRUN_COMPONENT(SafeAreaBounds)

  void onEnable() override;
  void start() override;
  void OrientationChanged();

  /// The device safe area read by the first instance (all zeros until then), shared by all.
  static const engine::PixelRect& sharedSafeArea() { return safeArea; }
  /// Forgets the shared area, as at the start of an app run (tests call it in their fixtures).
  static void resetSharedSafeArea() { safeArea = {}; }

  engine::RectTransform* rectTrans = nullptr;
  engine::RectTransform* rectTransTop = nullptr;
  engine::RectTransform* rectTransBottom = nullptr;
  engine::PixelRect lastSafeArea;
  bool SafeAreaApplied = false;

 private:
  static inline engine::PixelRect safeArea{};
};

}  // namespace petrun::game
