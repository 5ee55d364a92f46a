#pragma once

#include <array>
#include <string>
#include <vector>

#include "protocol/RunSpeeds.h"

namespace petrun::game {

// The track's content as read from resources/levels/. Positions on a platform are metres from
// its left edge (x, 0..platform width) and above the ground's top surface (y); sizes are metres.

/// A gap in the ground; the hero dies in it.
struct HoleDef {
  float x = 0.0f;      ///< left edge
  float width = 0.0f;
};

/// A raised walkable slab (tag "floor").
struct FloorDef {
  float x = 0.0f;      ///< left edge
  float width = 0.0f;
  float y = 0.0f;      ///< height of its walkable top
  bool randomVisible = true;
};

/// A static obstacle with a deadly body and a top the hero bounces on.
struct ObstacleDef {
  float x = 0.0f;      ///< centre
  int look = 0;        ///< which of the environment's two obstacle pictures
  float width = 0.0f;
  float height = 0.0f;
  bool randomVisible = true;
};

/// A rolling obstacle: waits at startX, launched towards the hero when he reaches launchX,
/// put back when it has rolled to endX. The end lies a little beyond where it meets the hero at
/// the slowest speed, so it is put away soon after it has passed (long before its platform comes
/// round again). The shipped ones wait in sight and are launched late and slowly, so from coming
/// into view they leave as much time to jump as the obstacles do.
struct RollerDef {
  float launchX = 0.0f;
  float startX = 0.0f;
  float endX = 0.0f;
  /// Kilograms; the launch's push of 200 N for one physics step sends it at 4 / mass m/s.
  float mass = 0.5f;
  /// Diameter of its deadly body, metres (its picture is a little larger).
  float size = 1.0f;
  /// Waits at startX in plain sight until launched, and is put back there in sight; otherwise
  /// it is hidden until launched and hidden again when put back.
  bool waits = false;
};

/// A row (evenly spaced at one height) or an arc (a hump of `height` over the row) of coins.
struct CoinGroupDef {
  enum class Shape { Row, Arc };
  Shape shape = Shape::Row;
  float x = 0.0f;      ///< first coin
  float y = 0.0f;
  int count = 0;
  float spacing = 0.0f;
  float height = 0.0f; ///< arcs only
  bool randomVisible = true;
  /// Lies on the raised floor under it, and is shown only when that floor is.
  bool onFloor = false;
};

/// A power-up bubble; kind is "magnet", "snail" or "shield".
struct BubbleDef {
  std::string kind;
  float x = 0.0f;
  float y = 0.0f;
};

/// One item layout of a platform.
struct ChunkDef {
  std::vector<HoleDef> holes;
  std::vector<FloorDef> floors;
  std::vector<ObstacleDef> obstacles;
  std::vector<RollerDef> rollers;
  std::vector<CoinGroupDef> coins;
  std::vector<BubbleDef> bubbles;
  std::vector<float> speedTriggers;  ///< x of each normal speed trigger
  float changeTrigger = -1.0f;       ///< x of the environment change trigger; merge platforms only
};

struct PlatformDef {
  std::vector<ChunkDef> chunks;
};

/// One of the six environments: its two regular platforms and the merge platform that leaves it.
struct EnvironmentDef {
  std::string name;                  ///< sprite prefix: "snow", "desert", ...
  std::array<PlatformDef, 2> platforms;
  ChunkDef merge;
};

/// The whole track.
struct TrackDef {
  protocol::RunSpeeds speeds;        ///< the run's scroll speeds
  float platformWidth = 200.0f;
  float platformY = -3.7f;           ///< world y of every platform's origin
  float groundTop = 1.2f;            ///< height of the ground surface above the platform's origin
  float killFloorDepth = 6.0f;       ///< how far below the ground surface the kill floor lies
  ChunkDef start;                    ///< the scene's starting platform
  std::array<EnvironmentDef, 6> environments;

  int chunksPerPlatform() const { return static_cast<int>(environments[0].platforms[0].chunks.size()); }
};

}  // namespace petrun::game
