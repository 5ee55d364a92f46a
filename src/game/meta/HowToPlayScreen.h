#pragma once

#include "engine/core/Component.h"

namespace petrun::engine {
class GameObject;
}

namespace petrun::game {

/// The how-to-play entry points.
///
/// Responsible for opening the how-to-play address (a setting) in the system browser, and for
/// closing the menu's how-to-play page together with its web view.
class HowToPlayScreen final : public engine::Component {
  PETRUN_COMPONENT(HowToPlayScreen)
 public:
  /// Opens the how-to-play address in the system browser; nothing when it is not set.
  void showHowToPlay();
  /// Deactivates `howToPlayWebview`, then removes the web view.
  void hideHowToPlay();

  engine::GameObject* howToPlayWebview = nullptr;
};

}  // namespace petrun::game
