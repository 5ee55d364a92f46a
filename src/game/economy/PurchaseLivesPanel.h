#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/state/LifeCountdown.h"

namespace petrun::engine {
class Button;
class GameObject;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

class LivesItem;

/// The lives panel of the main menu: the lives count, the time to the next free life and the offers.
///
/// Responsible for the count (within 0 and 3) and the offers' looks each time it opens, and for
/// the countdown "00 hr 14 min 05 sec" under its caption, shown at once and then ticking once a
/// second of scaled time while a signed-in player has fewer than three lives (at three "Full "
/// without the caption; at zero "Full" or "-", without a fetch of its own). It refreshes itself
/// when a fetched profile is applied. The references and `buttonArray` are set by the builder.
class PurchaseLivesPanel final : public engine::Component {
  PETRUN_COMPONENT(PurchaseLivesPanel)

 public:
  static constexpr float kTickSeconds = 1.0f;

  void awake() override;
  void start() override;
  void onEnable() override;
  void onDestroy() override;

  /// The lives count, every offer's look, and the countdown's state for the current lives.
  void updateUI();
  void OnCloseBtnClicked();

  engine::Text* LifeText = nullptr;
  engine::Text* TimerText = nullptr;
  /// "Next free life in", above the countdown; hidden at three lives.
  engine::GameObject* NextLifeCaption = nullptr;
  engine::Button* CloseBtn = nullptr;
  std::vector<LivesItem*> buttonArray;
  LifeCountdown left;

 private:
  void restartCountdown();
  void tick();
  void showCountdown();

  engine::Connection profileChanged_;
};

}  // namespace petrun::game
