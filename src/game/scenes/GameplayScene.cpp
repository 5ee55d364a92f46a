/*
 * Builds a run from its loaded track, or logs the error and adds nothing when loading fails. The
 * builders pass their results on through one GameplayRefs, so their order matters: the backdrop
 * needs the platforms and the camera needs the hero.
 */
#include "game/scenes/GameplayScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/SpritePreparer.h"
#include "game/run/GameplayManager.h"
#include "game/run/Hero.h"
#include "game/run/LevelLoader.h"
#include "game/scenes/GameplayHudBuilder.h"
#include "game/scenes/GameplayRefs.h"

namespace petrun::game {

void buildGameplayScene(engine::Scene& scene, const GameplaySceneDef& def) {
  const LevelLoadResult loaded = LevelLoader::load(scene.engine().resources());
  if (!loaded.track) {
    scene.engine().log().error("The track cannot be loaded: " + loaded.error);
    return;
  }
  // The track is reached through `loaded`, which lives only as long as this call.
  const TrackDef& track = *loaded.track;
  GameplayRefs refs;
  refs.track = &track;
  auto& manager = scene.createObject("GameplayManager").addComponent<GameplayManager>();
  manager.speeds = track.speeds;
  manager.initialSpeed = track.speeds.initial;
  manager.speed = track.speeds.initial;
  refs.manager = &manager;
  buildRunOverlay(scene, refs);
  buildRunHero(scene, refs);
  manager.hero = refs.hero;
  buildRunTrack(scene, refs);
  buildRunBackdrop(scene, refs);
  buildRunCamera(scene, refs, def.autoplay);
  // The hero is made before the backdrop, so its link to the parallax can only be set here.
  refs.hero->parallaxDriver = refs.parallax;
  if (def.runFlow) buildGameplayHud(scene, {*refs.manager, *refs.hero, *refs.platforms});
}

void prepareGameplayScene(engine::Engine& engine) {
  auto* preparer = engine.services().find<engine::SpritePreparer>();
  if (preparer == nullptr) return;
  const LevelLoadResult loaded = LevelLoader::load(engine.resources());
  if (loaded.track) prepareRunBackdrop(*preparer, *loaded.track, 0);
}

}  // namespace petrun::game
