#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace petrun::engine {
class Image;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// One of the run's three power-up buttons (magnet, snail, shield), also a plain count display.
///
/// Responsible for the count shown (the run's picked-up pool, plus the profile inventory in a
/// live run), spending one on a tap (the pool first, then the inventory, whose use is journaled at
/// the tap and so reaches the service whatever becomes of the run), the 10 s effect with a draining fill, the 25 s lock-out of every shown
/// button that each activation starts, and the shake on a refused tap and the pop on an accepted
/// one. Both countdowns run on scaled time in `update`, so a paused game holds them; when the
/// run ends they stop where they stand and the effect is left on.
class PowerUpButton final : public engine::Component {
  PETRUN_COMPONENT(PowerUpButton)

 public:
  /// Seconds an effect lasts.
  static constexpr float kEffectSeconds = 10.0f;
  /// Seconds every shown button stays locked after an activation.
  static constexpr float kFreezeSeconds = 25.0f;
  /// Resting scale of every power-up button.
  static constexpr float kRestScale = 0.5f;

  /// "magnet", "snail" or "shield".
  std::string buttonName;
  engine::Image* fillGreen = nullptr;
  engine::Image* fillBlack = nullptr;
  engine::Text* countTxt = nullptr;
  /// Optional lock-out display.
  engine::Image* freezProgressImage = nullptr;
  bool magnetActivateFlag = false;
  bool snailActivateFlag = false;
  bool shieldActivateFlag = false;
  bool isFreez = false;
  int count = 0;

  void start() override;
  void update() override;

  void magnetActivate() { activate(Kind::Magnet); }
  void snailActivate() { activate(Kind::Snail); }
  void shildActivate() { activate(Kind::Shield); }
  /// The tap handler: activates this button's own kind.
  void onTap();

  void updateUI(int newCount);
  void freezActiveted();
  void stopCoroutineCountDown();

  bool effectRunning() const { return effectRunning_; }
  /// The count this button shows for its kind in the current run.
  static int shownCount(const std::string& kind);

 private:
  enum class Kind { Magnet, Snail, Shield };

  void activate(Kind kind);
  void switchEffect(Kind kind, bool on);
  void endEffect();
  void shakeButton();
  void popButton();

  bool effectRunning_ = false;
  float effectElapsed_ = 0.0f;
  /// Elapsed seconds of each running lock-out; they run alongside, the first to end unlocks.
  std::vector<float> freezes_;
  /// Local x the shake returns to (read at start).
  float restX_ = 0.0f;
};

}  // namespace petrun::game
