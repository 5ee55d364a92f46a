#pragma once

#include "engine/core/Component.h"

namespace petrun::engine {
class GameObject;
}

namespace petrun::game {

/// The how-to-play entry points: the page in the system browser, and closing the menu's
/// how-to-play page.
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
