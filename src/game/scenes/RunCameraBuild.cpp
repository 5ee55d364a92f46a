/*
 * Builds the camera object of a run: the camera, its `CameraManager`, the environment fade, the
 * ambient particles and, when a player model is given, the autoplay. `buildRunCamera` reads the
 * hero, the parallax driver and the track from `refs`, so their builders must have run before it.
 * It completes links those builders could not make, and leaves the rig in `refs.rig`.
 */
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/run/AmbientParticles.h"
#include "game/run/Autoplay.h"
#include "game/run/CameraManager.h"
#include "game/run/EnvironmentFade.h"
#include "game/run/Hero.h"
#include "game/run/ParallaxDriver.h"
#include "game/run/RigFollower.h"
#include "game/run/RunView.h"
#include "game/scenes/GameplayRefs.h"
#include "game/scenes/RunLooks.h"
#include "game/scenes/WorldBuild.h"

namespace petrun::game {
namespace {

/// The ambient particle pool on the camera's object, as many sprites as the busiest environment shows.
void ambientParticles(engine::Scene& scene, engine::GameObject& rig, const TrackDef& track) {
  auto& particles = rig.addComponent<AmbientParticles>();
  int poolSize = 0;
  for (std::size_t e = 0; e < track.environments.size(); ++e) {
    // A copy, so giving it a sprite name leaves the shared looks table untouched. The track may
    // not have more environments than that table has rows.
    AmbientStyleDef style = environmentLooks()[e].ambient;
    style.sprite = track.environments[e].name + "_particle";
    // One pool serves every environment in turn, so it needs the largest count, not the sum: for
    // the six looks that is 40 sprites instead of 150.
    poolSize = std::max(poolSize, style.count);
    particles.styles.push_back(std::move(style));
  }
  for (int i = 0; i < poolSize; ++i) {
    engine::GameObject& particle = scene.createObject("AmbientParticle", &rig);
    particles.pool.push_back(&world_build::sprite(particle, particles.styles[0].sprite, {0.3f, 0.3f}, DrawOrder::Ambient));
  }
}

}  // namespace

void buildRunCamera(engine::Scene& scene, GameplayRefs& refs, const std::optional<PlayerModel>& player) {
  const HeroTuning& tuning = heroTuning();
  engine::GameObject& rigObject = scene.createObject("CameraManager");
  // The offset is negative, so subtracting it puts the rig ahead of the hero: 4 - (-5) = 9. The
  // follower below gets the same offset.
  rigObject.transform().setPosition({tuning.startX - tuning.rigOffset, 0.0f});
  auto& camera = rigObject.addComponent<engine::Camera>();
  camera.setOrthographicSize(kRestingViewHalfHeight);
  camera.setNarrowestKeptAspect(kRunViewAspect);
  camera.setBackgroundColor(environmentLooks()[0].sky);
  auto& rig = rigObject.addComponent<CameraManager>();
  rig.playerTransform = &refs.hero->transform();
  refs.rig = &rig;
  refs.parallax->camera = &camera;
  auto& follower = refs.hero->gameObject().addComponent<RigFollower>();
  follower.rig = &rigObject.transform();
  follower.offsetX = tuning.rigOffset;
  if (player) {
    auto& autoplay = rigObject.addComponent<Autoplay>();
    // The list must already hold the track's platforms, which `buildRunTrack` collects.
    autoplay.platforms = refs.trackObjects;
    autoplay.player = *player;
  }
  // After the rig, so it sees the shown background already placed this frame.
  auto& fade = rigObject.addComponent<EnvironmentFade>();
  for (const EnvironmentLook& look : environmentLooks()) fade.skyColours.push_back(look.sky);
  fade.ground = refs.ground;
  ambientParticles(scene, rigObject, *refs.track);
}

}  // namespace petrun::game
