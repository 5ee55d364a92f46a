#pragma once

#include <string>
#include <string_view>

#include "game/run/CollitionSpeedTrigger.h"
#include "game/run/LevelData.h"

namespace petrun::engine {
class GameObject;
class Scene;
}  // namespace petrun::engine

namespace petrun::game {

class LevelBoard;

/// Sizes of the run's bodies and pictures in world units (metres).
struct TrackLook {
  /// Ground tiles of the visible strip: width and depth below the surface.
  static constexpr float kTileWidth = 2.43f;
  static constexpr float kTileDepth = 2.7f;
  /// Length of each of the two leapfrogging ground strips: long enough that they cover the
  /// zoomed view (16 m high, up to 2.2 times as wide) at every moment of a strip step.
  static constexpr float kGroundStripLength = 3.0f * 24.3f;
  static constexpr float kGroundBodyDepth = 2.0f;
  static constexpr float kFloorThickness = 0.3f;
  static constexpr float kHoleZoneInset = 0.4f;
  /// Share of an obstacle's width its body and top zones span.
  static constexpr float kObstacleZoneShare = 0.85f;
  /// Share of a rolling obstacle's diameter its deadly square spans: it stays inside the round
  /// picture, so a brush past its outline is no hit.
  static constexpr float kRollerZoneShare = 0.7f;
  static constexpr float kCoinLocalSize = 4.0f;
  static constexpr float kTriggerHeight = 30.0f;
};

/// Creates the objects of platforms from their layouts: ground bodies, holes, raised floors,
/// obstacles, rolling obstacles, coins, bubbles and triggers, with the environment's pictures.
///
/// Everything a layout will ever show is created here, once, when the scene is built.
class TrackBuilder {
 public:
  TrackBuilder(engine::Scene& scene, const TrackDef& track) : scene_(scene), track_(track) {}

  /// A platform object (origin at its left edge, at the track's height) with a kill floor.
  engine::GameObject& platform(const std::string& name, const std::string& tag, engine::GameObject* parent);
  /// The items of one layout under `parent`, drawn with the pictures of `look` ("snow", ...).
  void layout(engine::GameObject& parent, const ChunkDef& chunk, const std::string& look, LevelBoard* levelBoard);
  /// A level board on two posts at `x` of the platform; its four pictures are its children.
  LevelBoard& levelBoard(engine::GameObject& parent, float x, const std::string& shown);

 private:
  void ground(engine::GameObject& parent, const ChunkDef& chunk);
  void hole(engine::GameObject& parent, const HoleDef& hole, const std::string& look);
  engine::GameObject& floor(engine::GameObject& parent, const FloorDef& floor, const std::string& look);
  void obstacle(engine::GameObject& parent, const ObstacleDef& obstacle, const std::string& look);
  void roller(engine::GameObject& parent, const RollerDef& roller, const std::string& look);
  /// Coins on a raised floor go under its slab, so they are hidden with it.
  void coins(engine::GameObject& parent, const CoinGroupDef& group, const std::vector<engine::GameObject*>& slabs,
             const std::vector<FloorDef>& floors);
  void bubble(engine::GameObject& parent, const BubbleDef& bubble);
  void trigger(engine::GameObject& parent, float x, CollitionSpeedTrigger::Kind kind, LevelBoard* levelBoard);
  engine::GameObject& solid(engine::GameObject& parent, const char* name, std::string_view tag, float left, float width,
                            float top, float height);
  float surface() const { return track_.groundTop; }

  engine::Scene& scene_;
  const TrackDef& track_;
};

}  // namespace petrun::game
