#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"
#include "engine/tween/Ease.h"

namespace petrun::engine {
class BoxCollider2D;
class SpriteAnimator;
}  // namespace petrun::engine

namespace petrun::game {

class Magnet;

/// A coin on a platform layout: present on 39 of 100 placements, spinning from a random moment,
/// flying up and shrinking away when collected (by the hero's touch or by the magnet).
///
/// Responsible for its presence, its spin and its collect animations, which the coin steps
/// itself so collecting allocates nothing.
class Coin final : public engine::Component {
  PETRUN_COMPONENT(Coin)

 public:
  static constexpr float kShownScale = 0.2f;

  engine::BoxCollider2D* boxCollider2D = nullptr;
  float defaultYAxis = 0.0f;
  /// False: always present.
  bool RandomVisibleFlag = true;
  engine::SpriteAnimator* animator = nullptr;

  /// Registers the delayed call at scene build: most coins first wake in the middle of a run.
  Coin();
  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider2D& other) override;

  void enableAnimator();
  /// Flies to `worldTarget` for the magnet, which is told when it arrives.
  void flyTo(engine::Vec2 worldTarget, float seconds, Magnet& magnet);
  /// Moves up by 3 over `seconds`, then shrinks away.
  void rise(float seconds);
  void shrinkAway();
  bool collecting() const { return motion_.phase != Phase::None; }

 private:
  enum class Phase { None, Fly, Rise, Shrink };
  struct Motion {
    Phase phase = Phase::None;
    float elapsed = 0.0f;
    float seconds = 0.0f;
    engine::Ease ease = engine::Ease::linear;
    engine::Vec2 from;
    engine::Vec2 to;
  };
  void begin(Phase phase, engine::Vec2 from, engine::Vec2 to, float seconds, engine::Ease ease);
  void finishPhase();

  Motion motion_;
  Magnet* magnet_ = nullptr;
};

}  // namespace petrun::game
