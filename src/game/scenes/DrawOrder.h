#pragma once

namespace petrun::game {

/// The run world's drawing orders, back to front (sprites of a higher order are drawn on top).
enum class DrawOrder : int {
  BackgroundFar = -30,
  BackgroundMid = -20,
  BackgroundNear = -10,
  /// In front of every background layer, behind the ground, the track's items and the hero.
  Ambient = -5,
  Ground = 1,
  GroundCap = 2,
  LevelBoard = 4,
  Hole = 6,
  Floor = 8,
  Obstacle = 9,
  Item = 12,
  Shadow = 15,
  Pet = 20,
  MagnetAura = 21,
  ShieldAura = 22,
};

}  // namespace petrun::game
