#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"

namespace petrun::engine {
class SpriteRenderer;
}

namespace petrun::game {

/// How one environment's ambient particles look and move. Each particle draws its own values
/// between the min and max given here whenever it (re)enters the view.
struct AmbientStyleDef {
  /// Sprite name, a file stem in the sprite folder.
  std::string sprite{};
  /// Particles shown; at most the pool's size (the rest of the pool is hidden).
  int count = 20;
  /// Side of the square picture, world units.
  float minSize = 0.2f;
  float maxSize = 0.4f;
  /// Steady drift across the view, world units per second (y up).
  engine::Vec2 minVelocity{-0.5f, -1.0f};
  engine::Vec2 maxVelocity{-0.2f, -0.5f};
  /// Side-to-side sway: peak extra horizontal speed, world units per second, and its rate in Hz.
  float swaySpeed = 0.0f;
  float minSwayHz = 0.3f;
  float maxSwayHz = 0.8f;
  /// Largest turning speed either way, degrees per second.
  float spin = 0.0f;
  /// Opacity 0..1.
  float minAlpha = 0.6f;
  float maxAlpha = 1.0f;
  /// Share of the opacity (0..1) that pulses, and the pulse rate in Hz.
  float twinkleDepth = 0.0f;
  float minTwinkleHz = 0.5f;
  float maxTwinkleHz = 1.5f;
  /// Share of the camera's movement the particles keep in the world: 0 rides along with the view,
  /// 1 stays put in the world as the track does.
  float runShare = 0.5f;
};

/// Ambient particles of the environment shown (snow, sand, leaves, smog, sparks, stars), drawn by
/// a fixed pool of sprites that are children of the camera's object.
///
/// Responsible for each particle's place and looks: it lives at an offset from the camera inside
/// the recycling area (the view plus a margin); one that drifts out re-enters at the opposite edge
/// with fresh looks. When the shown background changes, the pool takes the new environment's sprite
/// and motion. Runs on scaled time, draws only from the engine's generator and creates nothing
/// after the scene is built. The area is the view of a screen of the run's own shape, so what the
/// particles draw does not depend on the window; on a screen of another shape their offsets are
/// stretched over the view it shows.
class AmbientParticles final : public engine::Component {
  PETRUN_COMPONENT(AmbientParticles)

 public:
  /// By environment index 0..5.
  std::vector<AmbientStyleDef> styles;
  /// The pool, children of this object; filled when the scene is built, never resized.
  std::vector<engine::SpriteRenderer*> pool;
  /// How far the recycling area reaches beyond the view's edges, world units.
  float margin = 1.0f;

  void awake() override;
  void start() override;
  /// After the camera rig has moved this frame, so the particles follow it without lag.
  void lateUpdate() override;

  /// Half the width and height of the recycling area around the camera, world units.
  engine::Vec2 areaHalfSize() const;
  /// Environment index whose style is shown; -1 before the first frame.
  int environment() const { return applied_; }
  void apply(int environment);

 private:
  struct Particle {
    engine::SpriteRenderer* sprite = nullptr;
    engine::Vec2 offset{};
    engine::Vec2 velocity{};
    float swayPhase = 0.0f;
    float swayRate = 0.0f;
    float angle = 0.0f;
    float spin = 0.0f;
    float alpha = 1.0f;
    float twinklePhase = 0.0f;
    float twinkleRate = 0.0f;
  };

  void sizeSpriteNames();
  void roll(Particle& particle, const AmbientStyleDef& style);
  void move(Particle& particle, const AmbientStyleDef& style, float seconds, engine::Vec2 cameraMoved);
  void recycle(Particle& particle, const AmbientStyleDef& style, engine::Vec2 half);
  /// Where an offset in the recycling area is drawn: scaled by `stretch`, then moved by `shift`.
  struct Placement {
    engine::Vec2 stretch{1.0f, 1.0f};
    engine::Vec2 shift{};
  };
  Placement placement() const;
  void show(const Particle& particle, const AmbientStyleDef& style, const Placement& placement) const;

  std::vector<Particle> particles_;
  engine::Vec2 lastCamera_;
  int applied_ = -1;
};

}  // namespace petrun::game
