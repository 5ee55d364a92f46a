#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"

namespace petrun::engine {
class GameObject;
}

namespace petrun::game {

/// A power-up bubble floating on a platform layout; touching it adds one power-up of its kind
/// (by tag: "PowerupBubbleMagnet", "PowerupBubbleSnail", "PowerupBubbleShild") to the run's pool.
///
/// Responsible for whether the bubble takes part in the run at all (21 in 100, drawn once when
/// first activated), making it whole again whenever its layout is shown, the pickup (pool, the
/// button's count) and the pop: it swells, then pops with a sound and flies off. The effect itself
/// is started from the HUD's button.
class PowerupBubble final : public engine::Component {
  PETRUN_COMPONENT(PowerupBubble)

 public:
  /// A bubble stays for the run when a draw in 0..99 is at most this.
  static constexpr int kKeepAtMost = 20;
  static constexpr float kBubbleScale = 0.4f;
  static constexpr float kIconScale = 1.5f;

  /// The icon inside the bubble (the bubble's first child).
  engine::GameObject* icon = nullptr;
  engine::Vec2 defaultPosition;

  void awake() override;
  void onEnable() override;
  void start() override;
  void onTriggerEnter(engine::Collider2D& other) override;

 private:
  void pickUp();
  void popBubble();
};

}  // namespace petrun::game
