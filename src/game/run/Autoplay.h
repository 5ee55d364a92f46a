#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Vec2.h"

namespace petrun::engine {
class BoxCollider2D;
class GameObject;
}

namespace petrun::game {

class Obstacle;

/// How the built-in player plays.
struct PlayerModel {
  /// Seconds (scaled time) from a hazard coming into view until the player acts on it.
  float reactionSeconds = 0.0f;
  /// The spread of each hazard's reaction: drawn (nearly) normally around reactionSeconds with
  /// this standard deviation, never below 0, from a generator of its own seeded by the run's seed.
  float jitterSeconds = 0.0f;

  /// Both 0: the perfect player, who sees every hazard ahead, in view or not, at once.
  bool perfect() const { return reactionSeconds <= 0.0f && jitterSeconds <= 0.0f; }
};

/// The built-in player: looks ahead along the track and plays only through the engine's pointer
/// input, pressing and releasing the screen as a player would.
///
/// Responsible for finding, each frame, the nearest hazard ahead (hole, obstacle, rolling obstacle)
/// on the platforms now in use and, while the hero stands, pressing when the hero will be over the
/// hazard's middle at the top of the jump: a short press for a hop, a long one when the hop would
/// not carry the hero across.
///
/// With a reaction time it plays like a person: it sees a hazard only once its picture is in
/// view, acts on it only when its reaction time has passed since, and then presses as well as it
/// can (at once, when the best moment has gone by).
class Autoplay final : public engine::Component {
  PETRUN_COMPONENT(Autoplay)

 public:
  /// Seconds a hop and a long jump hold the pointer.
  static constexpr float kHopSeconds = 4.0f / 60.0f;
  static constexpr float kLongSeconds = 22.0f / 60.0f;

  /// The platform objects to look at (their active layouts are searched).
  std::vector<engine::GameObject*> platforms;
  /// Where on the screen it presses, pixels.
  engine::Vec2 pressAt{640.0f, 540.0f};
  /// Half the width of the hero's body, metres.
  float heroHalfWidth = 0.45f;
  /// How far ahead it looks, metres.
  float lookAhead = 40.0f;
  PlayerModel player;

  void start() override;
  void update() override;

  /// Seconds from take-off until the hero is back at take-off height.
  float hopSeconds() const { return hopSeconds_; }
  float longSeconds() const { return longSeconds_; }

 private:
  struct Hazard {
    float left = 0.0f;
    float right = 0.0f;
    float velocityX = 0.0f;
    engine::GameObject* item = nullptr;
    bool found = false;
  };
  /// When a hazard came into view, and the reaction drawn for it.
  struct Sighting {
    engine::GameObject* item = nullptr;
    float at = 0.0f;
    float reaction = 0.0f;
  };
  /// True once the hazard has been in view for its reaction time.
  bool noticed(const Hazard& hazard) const;
  void sight(engine::GameObject& item, float pictureLeft);
  float viewRight() const;
  /// A hazard object of a platform with the components it is judged by, found once.
  struct Target {
    engine::GameObject* item;
    /// The platform's child it sits in (the item itself when it is one).
    engine::GameObject* holder;
    /// A hole's or moving hazard's own box, an obstacle's "Top" box.
    const engine::BoxCollider2D* box;
    /// Null for holes and moving hazards.
    const Obstacle* obstacle;
    /// Half the width of what the player sees of it (its picture), metres of its own scale.
    float pictureHalfWidth;
  };
  struct PlatformTargets {
    /// Children and grandchildren when the targets were found; another count finds them again.
    std::size_t objects = 0;
    std::vector<Target> targets;
  };
  /// The nearest hazard ahead; notes every hazard that has come into view.
  Hazard nearestHazard(float heroX);
  /// The hazards of `platforms[platform]` in child order, found again when its layout changed.
  const std::vector<Target>& targetsOf(std::size_t platform);
  void consider(const Target& target, float heroX, Hazard& best);
  void measureJumps();

  std::vector<PlatformTargets> targets_;
  std::vector<Sighting> sightings_;
  /// Draws each hazard's reaction; seeded from the run's seed when the player starts.
  engine::Random reactions_;
  float viewRight_ = 0.0f;
  /// Scaled time at which the pointer held now is let go.
  std::optional<float> releaseAt_;
  float hopSeconds_ = 0.6f;
  float longSeconds_ = 0.8f;
  /// Seconds from take-off to the top of each jump.
  float hopApex_ = 0.3f;
  float longApex_ = 0.4f;
};

}  // namespace petrun::game
