#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/SpritePreparer.h"
#include "game/run/EnvironmentArt.h"
#include "game/run/GroundSkin.h"
#include "game/run/GroundTextureManager.h"
#include "game/run/ParallaxBackground.h"
#include "game/run/ParallaxDriver.h"
#include "game/run/PlatformManager.h"
#include "game/scenes/GameplayRefs.h"
#include "game/scenes/RunLooks.h"
#include "game/scenes/TrackBuilder.h"
#include "game/scenes/WorldBuild.h"

namespace petrun::game {
namespace {

using engine::GameObject;
using engine::Vec2;

/// A background layer's picture suffix, how much of the run's speed it scrolls at and its order.
struct BackgroundLayerLook {
  const char* name;
  float factor;
  DrawOrder order;
};
constexpr BackgroundLayerLook kBackgroundLayers[] = {{"far", 0.08f, DrawOrder::BackgroundFar},
                                                     {"mid", 0.25f, DrawOrder::BackgroundMid},
                                                     {"near", 0.55f, DrawOrder::BackgroundNear}};
constexpr Vec2 kBackgroundTile{20.0f, 10.0f};
constexpr int kTilesPerLayer = 3;

std::string layerSprite(const std::string& look, const BackgroundLayerLook& layer) { return look + "_bg_" + layer.name; }

/// The ground strips' tiles: how many a strip has, and the sizes of a ground tile and of the
/// strip's surface tile on it, world units.
struct GroundTiles {
  int count;
  float width;
  Vec2 ground;
  Vec2 strip;
};

GroundTiles groundTiles() {
  const float length = TrackLook::kGroundStripLength;
  const int count = static_cast<int>(std::lround(length / TrackLook::kTileWidth));
  const float width = length / static_cast<float>(count);
  // Each tile overlaps the next by a hundredth of its width, so no seam shows between them.
  return {count, width, {width * 1.01f, TrackLook::kTileDepth}, {width * 1.01f, width / 4.0f}};
}

/// One environment's three wrapping layers, far to near.
GameObject& background(engine::Scene& scene, GameObject& parent, const std::string& look, ParallaxBackground& parallax) {
  GameObject& root = scene.createObject(look + "Background", &parent);
  for (const BackgroundLayerLook& layerLook : kBackgroundLayers) {
    GameObject& layer = scene.createObject(layerLook.name, &root);
    ParallaxBackground::Layer row;
    row.width = kBackgroundTile.x;
    row.factor = layerLook.factor;
    for (int k = 0; k < kTilesPerLayer; ++k) {
      GameObject& tile = scene.createObject("Tile", &layer);
      tile.transform().setLocalPosition({0.0f, kBackgroundTile.y / 2.0f});
      world_build::sprite(tile, layerSprite(look, layerLook), kBackgroundTile, layerLook.order);
      row.tiles.push_back(&tile);
    }
    parallax.layers.push_back(row);
  }
  return root;
}

void backgrounds(engine::Scene& scene, GameplayRefs& refs) {
  // The root stands on the resting view's bottom edge, so the zoom's scale grows the backgrounds
  // upwards from there and they keep covering the opened view.
  GameObject& root = scene.createObject("Backgrounds");
  root.transform().setPosition({0.0f, -kRestingViewHalfHeight});
  auto& parallax = root.addComponent<ParallaxBackground>();
  auto& driver = root.addComponent<ParallaxDriver>();
  driver.backgroundImage = &root;
  driver.parallax = &parallax;
  refs.parallax = &driver;
  PlatformManager& platforms = *refs.platforms;
  for (const EnvironmentDef& env : refs.track->environments) {
    GameObject& shown = background(scene, root, env.name, parallax);
    shown.setActive(platforms.platformsParallax.empty());
    platforms.platformsParallax.push_back(&shown);
    platforms.platformsParticles.push_back(nullptr);
  }
  platforms.platformParallaxInHierarchy = platforms.platformsParallax[0];
}

/// The two leapfrogging ground strips under the hero: ground tiles with the surface strip on top.
GroundSkin& groundStrips(engine::Scene& scene, const TrackDef& track) {
  GameObject& root = scene.createObject("GroundStrips");
  root.transform().setPosition({0.0f, track.platformY + track.groundTop});
  auto& strips = root.addComponent<GroundTextureManager>();
  strips.platformWidth = TrackLook::kGroundStripLength;
  auto& skin = root.addComponent<GroundSkin>();
  for (const EnvironmentDef& env : track.environments) skin.looks.push_back(env.name);
  const GroundTiles tiles = groundTiles();
  const std::string& first = track.environments[0].name;
  for (int s = 0; s < 2; ++s) {
    GameObject& strip = scene.createObject(s == 0 ? "Strip1" : "Strip2", &root);
    strip.transform().setLocalPosition({strips.platformWidth * static_cast<float>(s), 0.0f});
    for (int i = 0; i < tiles.count; ++i) {
      const float x = -strips.platformWidth / 2.0f + tiles.width * (static_cast<float>(i) + 0.5f);
      GameObject& ground = scene.createObject("Ground", &strip);
      ground.transform().setLocalPosition({x, -TrackLook::kTileDepth / 2.0f});
      skin.groundTiles.push_back(&world_build::sprite(ground, first + "_ground", tiles.ground, DrawOrder::Ground));
      GameObject& cap = scene.createObject("Cap", &strip);
      // The strip's top stands a quarter of its height above the ground's top.
      cap.transform().setLocalPosition({x, -tiles.strip.y / 4.0f});
      skin.stripTiles.push_back(&world_build::sprite(cap, first + "_strip", tiles.strip, DrawOrder::GroundCap));
    }
    (s == 0 ? strips.groundTexture1 : strips.groundTexture2) = &strip;
  }
  return skin;
}

/// The next environment's backgrounds and ground are made while the merge platform into it comes.
void environmentArt(engine::Scene& scene, PlatformManager& platforms, GroundSkin& ground) {
  auto& art = scene.createObject("EnvironmentArt").addComponent<EnvironmentArt>();
  art.backgrounds = platforms.platformsParallax;
  art.ground = &ground;
  art.restingOrthographicSize = kRestingViewHalfHeight;
  art.mergeQueued = platforms.mergeQueued.connect([&art](int environment) { art.prepare(environment); });
}

}  // namespace

void prepareRunBackdrop(engine::SpritePreparer& preparer, const TrackDef& track, std::size_t environment) {
  if (environment >= track.environments.size()) return;
  const std::string& look = track.environments[environment].name;
  for (const BackgroundLayerLook& layer : kBackgroundLayers) {
    preparer.prepare(layerSprite(look, layer), kBackgroundTile, kRestingViewHalfHeight);
  }
  const GroundTiles tiles = groundTiles();
  preparer.prepare(look + "_ground", tiles.ground, kRestingViewHalfHeight);
  preparer.prepare(look + "_strip", tiles.strip, kRestingViewHalfHeight);
}

void buildRunBackdrop(engine::Scene& scene, GameplayRefs& refs) {
  backgrounds(scene, refs);
  GroundSkin& ground = groundStrips(scene, *refs.track);
  environmentArt(scene, *refs.platforms, ground);
}

}  // namespace petrun::game
