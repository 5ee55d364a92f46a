#pragma once

#include <cstddef>
#include <vector>

#include "game/run/LevelData.h"

namespace petrun::engine {
class GameObject;
class Scene;
class SpritePreparer;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

class CameraManager;
class GameplayManager;
class Hero;
class ParallaxDriver;
class PlatformManager;

/// What the run scene's builders have made so far, for the builders that come after them to wire.
struct GameplayRefs {
  const TrackDef* track = nullptr;
  GameplayManager* manager = nullptr;
  Hero* hero = nullptr;
  CameraManager* rig = nullptr;
  PlatformManager* platforms = nullptr;
  ParallaxDriver* parallax = nullptr;
  engine::Text* levelText = nullptr;
  /// Every platform object of the track (start, regular and merge).
  std::vector<engine::GameObject*> trackObjects;
};

/// The run's overlay: coins, level and the fog flash (needs `manager`).
void buildRunOverlay(engine::Scene& scene, GameplayRefs& refs);
/// The hero with its pets, shadow and power-up auras (sets `hero`).
void buildRunHero(engine::Scene& scene, GameplayRefs& refs);
/// The start platform, every environment's platforms and the merge platforms (sets `platforms`).
void buildRunTrack(engine::Scene& scene, GameplayRefs& refs);
/// The parallax backgrounds and the ground strips (sets `parallax`; needs `platforms`).
void buildRunBackdrop(engine::Scene& scene, GameplayRefs& refs);
/// Asks `preparer` for what the backdrop of `environment` (its backgrounds, ground and strip)
/// draws in the resting view, as buildRunBackdrop lays it out.
void prepareRunBackdrop(engine::SpritePreparer& preparer, const TrackDef& track, std::size_t environment);
/// The camera rig that carries the run, with the hero kept in step, the sky colour and the ambient
/// particles on its object (sets `rig`; needs `hero`).
void buildRunCamera(engine::Scene& scene, GameplayRefs& refs, bool autoplay);

}  // namespace petrun::game
