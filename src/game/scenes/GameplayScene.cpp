#include "game/scenes/GameplayScene.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAnimator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/run/AmbientParticles.h"
#include "game/run/Autoplay.h"
#include "game/run/CameraManager.h"
#include "game/run/Chunks.h"
#include "game/run/GameplayManager.h"
#include "game/run/GroundSkin.h"
#include "game/run/GroundTextureManager.h"
#include "game/run/Hero.h"
#include "game/run/LevelBoard.h"
#include "game/run/LevelLoader.h"
#include "game/run/Magnet.h"
#include "game/run/ParallaxBackground.h"
#include "game/run/ParallaxDriver.h"
#include "game/run/PlatformItemRandomization.h"
#include "game/run/PlatformManager.h"
#include "game/run/RigFollower.h"
#include "game/run/Shadow.h"
#include "game/run/SkyTint.h"
#include "game/scenes/GameplayHudBuilder.h"
#include "game/scenes/TrackBuilder.h"

namespace petrun::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

/// The hero's feel: with gravity 4 g a press gives 13 m/s for a hop of about 2.1 m and 0.65 s;
/// holding adds 5.7 m/s on the 15th frame for about 2.9 m and 0.85 s. A top bounce (20 m/s) flies
/// about 1 s. Every hole of up to 4.5 m is cleared by a hop at 10 m/s.
struct HeroFeel {
  static constexpr float kMass = 1.0f;
  static constexpr float kGravityScale = 4.0f;
  static constexpr float kJumpAmount = 650.0f;
  static constexpr Vec2 kBodySize{0.9f, 1.2f};
  static constexpr float kStartX = 4.0f;
  /// The hero runs this far left of the rig's centre, so the view shows more of what is ahead.
  static constexpr float kRigOffset = -5.0f;
};

constexpr std::array<const char*, 6> kEnvironmentTitles = {"Snow", "Desert", "Jungle", "City", "Factory", "Space"};
constexpr std::array<Color, 6> kSkyColours = {Color::bytes(200, 225, 245), Color::bytes(250, 215, 160),
                                              Color::bytes(150, 210, 160), Color::bytes(160, 180, 210),
                                              Color::bytes(150, 140, 130), Color::bytes(20, 20, 50)};

/// In front of every background layer, behind the ground, the track's items and the hero.
constexpr int kOrderAmbient = -5;

/// Motion of each environment's ambient particles, by environment index; the sprite is the
/// environment's `_particle` picture. Sizes in world units, speeds in world units per second.
std::vector<AmbientStyleDef> ambientMotions() {
  AmbientStyleDef snow{.count = 40, .minSize = 0.2f, .maxSize = 0.42f, .minVelocity = {-0.7f, -1.3f},
                       .maxVelocity = {-0.2f, -0.6f}, .swaySpeed = 0.5f, .minSwayHz = 0.3f, .maxSwayHz = 0.7f,
                       .spin = 60.0f, .minAlpha = 0.8f, .maxAlpha = 1.0f, .runShare = 0.45f};
  AmbientStyleDef desert{.count = 30, .minSize = 0.3f, .maxSize = 0.55f, .minVelocity = {-4.0f, -0.35f},
                         .maxVelocity = {-2.2f, 0.15f}, .swaySpeed = 0.3f, .minSwayHz = 1.0f, .maxSwayHz = 2.0f,
                         .spin = 200.0f, .minAlpha = 0.6f, .maxAlpha = 0.9f, .runShare = 0.55f};
  AmbientStyleDef jungle{.count = 16, .minSize = 0.32f, .maxSize = 0.52f, .minVelocity = {-1.1f, -1.0f},
                         .maxVelocity = {-0.3f, -0.45f}, .swaySpeed = 1.1f, .minSwayHz = 0.25f, .maxSwayHz = 0.5f,
                         .spin = 110.0f, .minAlpha = 0.85f, .maxAlpha = 1.0f, .runShare = 0.55f};
  AmbientStyleDef city{.count = 12, .minSize = 0.9f, .maxSize = 1.7f, .minVelocity = {-0.6f, 0.05f},
                       .maxVelocity = {-0.2f, 0.3f}, .swaySpeed = 0.15f, .minSwayHz = 0.1f, .maxSwayHz = 0.25f,
                       .spin = 12.0f, .minAlpha = 0.2f, .maxAlpha = 0.4f, .runShare = 0.4f};
  AmbientStyleDef factory{.count = 26, .minSize = 0.2f, .maxSize = 0.38f, .minVelocity = {-0.9f, 0.7f},
                          .maxVelocity = {0.6f, 2.0f}, .swaySpeed = 0.5f, .minSwayHz = 1.5f, .maxSwayHz = 3.0f,
                          .spin = 240.0f, .minAlpha = 0.85f, .maxAlpha = 1.0f, .twinkleDepth = 0.5f,
                          .minTwinkleHz = 4.0f, .maxTwinkleHz = 8.0f, .runShare = 0.6f};
  AmbientStyleDef space{.count = 26, .minSize = 0.16f, .maxSize = 0.36f, .minVelocity = {-0.35f, -0.06f},
                        .maxVelocity = {-0.1f, 0.06f}, .spin = 8.0f, .minAlpha = 0.75f, .maxAlpha = 1.0f,
                        .twinkleDepth = 0.6f, .minTwinkleHz = 0.4f, .maxTwinkleHz = 1.4f, .runShare = 0.1f};
  return {snow, desert, jungle, city, factory, space};
}

struct Built {
  GameplayManager* manager = nullptr;
  Hero* hero = nullptr;
  CameraManager* rig = nullptr;
  PlatformManager* platforms = nullptr;
  engine::Text* levelText = nullptr;
  std::vector<GameObject*> trackObjects;
};

engine::SpriteRenderer& picture(GameObject& object, const std::string& sprite, Vec2 size, int order) {
  auto& renderer = object.addComponent<engine::SpriteRenderer>(sprite, size);
  renderer.setSortingOrder(order);
  return renderer;
}

GameObject& uiElement(engine::Scene& scene, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 position,
                      Vec2 size) {
  GameObject& object = scene.createObject(name, &parent);
  auto& rect = object.addComponent<engine::RectTransform>();
  rect.setAnchor(anchor);
  rect.setSizeDelta(size);
  rect.setAnchoredPosition(position);
  return object;
}

engine::Text& label(GameObject& object, const std::string& text, float size) {
  auto& t = object.addComponent<engine::Text>(text, size);
  t.setOutline(Color::bytes(58, 42, 74), 4.0f);
  t.setBold(true);
  return t;
}

/// The run overlay: coins, level and the fog flash.
void buildOverlay(engine::Scene& scene, Built& built) {
  GameObject& canvas = scene.createObject("RunCanvas");
  canvas.addComponent<engine::Canvas>().setSortingOrder(5);
  auto& score = label(uiElement(scene, "Score", canvas, {0.0f, 1.0f}, {180, -70}, {300, 100}), "0", 64);
  score.setAlignment(engine::Text::Align::MiddleLeft);
  built.manager->scoreText = &score;
  built.levelText = &label(uiElement(scene, "Level", canvas, {0.5f, 1.0f}, {0, -70}, {600, 100}), "Level 1", 56);
  built.levelText->setAlignment(engine::Text::Align::MiddleCenter);
  auto& log = label(uiElement(scene, "Log", canvas, {0.5f, 0.0f}, {0, 40}, {1600, 60}), "", 28);
  log.setAlignment(engine::Text::Align::MiddleCenter);
  built.manager->logText = &log;
  GameObject& fog = uiElement(scene, "Fog", canvas, {0.5f, 0.5f}, {0, 0}, {1920 * 2, 1080});
  fog.getComponent<engine::RectTransform>()->setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  fog.getComponent<engine::RectTransform>()->setSizeDelta({0.0f, 0.0f});
  fog.addComponent<engine::Image>("fog", Color{1.0f, 1.0f, 1.0f, 0.0f});
  fog.setActive(false);
  built.manager->fog = &fog;
}

engine::SpriteAnimator& petAnimator(GameObject& pet, const std::string& name) {
  auto& animator = pet.addComponent<engine::SpriteAnimator>();
  std::vector<std::string> run;
  for (int i = 0; i < 4; ++i) run.push_back(name + "_run_" + std::to_string(i));
  animator.setDefaultClip({run, 10.0f, true});
  animator.addRule("isDeath", {{name + "_dead"}, 1.0f, false});
  animator.addRule("isJump", {{name + "_jump"}, 1.0f, false});
  animator.addRule("isIdle", {{name + "_idle"}, 1.0f, false});
  return animator;
}

void buildHero(engine::Scene& scene, const TrackDef& track, Built& built) {
  const float surface = track.platformY + track.groundTop;
  GameObject& object = scene.createObject("Hero");
  object.setTag("hero");
  object.transform().setPosition({HeroFeel::kStartX, surface + HeroFeel::kBodySize.y / 2.0f + 0.02f});
  auto& body = object.addComponent<engine::Rigidbody2D>();
  body.mass = HeroFeel::kMass;
  body.gravityScale = HeroFeel::kGravityScale;
  body.freezeRotation = true;
  auto& box = object.addComponent<engine::BoxCollider2D>();
  box.size = HeroFeel::kBodySize;
  box.friction = 0.0f;
  auto& hero = object.addComponent<Hero>();
  hero.jumpAmount = HeroFeel::kJumpAmount;
  built.hero = &hero;

  // The pictures stand on the bottom of the body.
  const float feet = -HeroFeel::kBodySize.y / 2.0f;
  const Vec2 petSize{2.2f, 2.2f};
  auto pet = [&](const char* name, const std::string& sprite) -> GameObject& {
    GameObject& p = scene.createObject(name, &object);
    p.transform().setLocalPosition({0.0f, feet + petSize.y / 2.0f - 0.05f});
    picture(p, sprite + "_run_0", petSize, 20);
    p.setActive(false);
    return p;
  };
  GameObject& marlo = pet("Marlo", "marlo");
  GameObject& tavik = pet("Tavik", "tavik");
  hero.marlo = &marlo;
  hero.tavik = &tavik;
  hero.marloAnimator = &petAnimator(marlo, "marlo");
  hero.tavikAnimator = &petAnimator(tavik, "tavik");

  GameObject& shadow = scene.createObject("Shadow", &object);
  shadow.transform().setLocalPosition({0.0f, feet});
  picture(shadow, "shadow", {1.6f, 0.4f}, 15);
  hero.shadow = &shadow.addComponent<Shadow>();

  GameObject& magnet = scene.createObject("Magnet", &object);
  auto& magnetBody = magnet.addComponent<engine::Rigidbody2D>();
  magnetBody.gravityScale = 0.0f;
  magnetBody.freezeRotation = true;
  auto& zone = magnet.addComponent<engine::BoxCollider2D>();
  zone.size = {14.0f, 12.0f};
  zone.isTrigger = true;
  magnet.addComponent<Magnet>();
  GameObject& magnetAura = scene.createObject("Aura", &magnet);
  picture(magnetAura, "aura_magnet", {2.6f, 2.6f}, 21);
  magnet.setActive(false);
  hero.magnet = &magnet;

  GameObject& shield = scene.createObject("Shield", &object);
  picture(shield, "aura_shield", {2.6f, 2.6f}, 22);
  shield.setActive(false);
  hero.shield = &shield;
}

void buildRig(engine::Scene& scene, Built& built, bool autoplay) {
  GameObject& rigObject = scene.createObject("CameraManager");
  rigObject.transform().setPosition({HeroFeel::kStartX - HeroFeel::kRigOffset, 0.0f});
  auto& camera = rigObject.addComponent<engine::Camera>();
  camera.setOrthographicSize(5.0f);
  camera.setBackgroundColor(kSkyColours[0]);
  auto& rig = rigObject.addComponent<CameraManager>();
  rig.playerTransform = &built.hero->transform();
  built.rig = &rig;
  auto& follower = built.hero->gameObject().addComponent<RigFollower>();
  follower.rig = &rigObject.transform();
  follower.offsetX = HeroFeel::kRigOffset;
  if (autoplay) rigObject.addComponent<Autoplay>().platforms = built.trackObjects;
}

/// One environment's three wrapping layers, far to near.
GameObject& buildBackground(engine::Scene& scene, GameObject& parent, const std::string& look,
                            ParallaxBackground& parallax) {
  GameObject& background = scene.createObject(look + "Background", &parent);
  const char* layers[] = {"far", "mid", "near"};
  const float factors[] = {0.08f, 0.25f, 0.55f};
  const Vec2 tileSize{20.0f, 10.0f};
  for (int i = 0; i < 3; ++i) {
    GameObject& layer = scene.createObject(layers[i], &background);
    ParallaxBackground::Layer row;
    row.width = tileSize.x;
    row.factor = factors[i];
    for (int k = 0; k < 3; ++k) {
      GameObject& tile = scene.createObject("Tile", &layer);
      picture(tile, look + "_bg_" + layers[i], tileSize, -30 + 10 * i);
      row.tiles.push_back(&tile);
    }
    parallax.layers.push_back(row);
  }
  return background;
}

void buildBackgrounds(engine::Scene& scene, const TrackDef& track, Built& built) {
  GameObject& root = scene.createObject("Backgrounds");
  auto& parallax = root.addComponent<ParallaxBackground>();
  auto& driver = root.addComponent<ParallaxDriver>();
  driver.backgroundImage = &root;
  driver.parallax = &parallax;
  for (const EnvironmentDef& env : track.environments) {
    GameObject& background = buildBackground(scene, root, env.name, parallax);
    background.setActive(built.platforms->platformsParallax.empty());
    built.platforms->platformsParallax.push_back(&background);
    built.platforms->platformsParticles.push_back(nullptr);
  }
  built.platforms->platformParallaxInHierarchy = built.platforms->platformsParallax[0];
}

/// The two leapfrogging ground strips under the hero: ground tiles with the surface strip on top.
void buildGroundStrips(engine::Scene& scene, const TrackDef& track) {
  GameObject& root = scene.createObject("GroundStrips");
  root.transform().setPosition({0.0f, track.platformY + track.groundTop});
  auto& strips = root.addComponent<GroundTextureManager>();
  auto& skin = root.addComponent<GroundSkin>();
  for (const EnvironmentDef& env : track.environments) skin.looks.push_back(env.name);
  const int tiles = static_cast<int>(std::lround(strips.platformWidth / TrackLook::kTileWidth));
  const float tileWidth = strips.platformWidth / static_cast<float>(tiles);
  const float stripHeight = tileWidth / 4.0f;
  for (int s = 0; s < 2; ++s) {
    GameObject& strip = scene.createObject(s == 0 ? "Strip1" : "Strip2", &root);
    strip.transform().setLocalPosition({strips.platformWidth * static_cast<float>(s), 0.0f});
    for (int i = 0; i < tiles; ++i) {
      const float x = -strips.platformWidth / 2.0f + tileWidth * (static_cast<float>(i) + 0.5f);
      GameObject& ground = scene.createObject("Ground", &strip);
      ground.transform().setLocalPosition({x, -TrackLook::kTileDepth / 2.0f});
      skin.groundTiles.push_back(&picture(ground, track.environments[0].name + "_ground", {tileWidth * 1.01f, TrackLook::kTileDepth}, 1));
      GameObject& cap = scene.createObject("Cap", &strip);
      // The strip's top stands a quarter of its height above the ground's top.
      cap.transform().setLocalPosition({x, -stripHeight / 4.0f});
      skin.stripTiles.push_back(&picture(cap, track.environments[0].name + "_strip", {tileWidth * 1.01f, stripHeight}, 2));
    }
    (s == 0 ? strips.groundTexture1 : strips.groundTexture2) = &strip;
  }
}

/// The ambient particle pool on the camera's object, as many sprites as the busiest environment shows.
void buildAmbientParticles(engine::Scene& scene, const TrackDef& track, Built& built) {
  GameObject& rig = built.rig->gameObject();
  auto& particles = rig.addComponent<AmbientParticles>();
  particles.styles = ambientMotions();
  particles.styles.resize(track.environments.size());
  int poolSize = 0;
  for (std::size_t e = 0; e < track.environments.size(); ++e) {
    particles.styles[e].sprite = track.environments[e].name + "_particle";
    poolSize = std::max(poolSize, particles.styles[e].count);
  }
  for (int i = 0; i < poolSize; ++i) {
    GameObject& particle = scene.createObject("AmbientParticle", &rig);
    particles.pool.push_back(&picture(particle, particles.styles[0].sprite, {0.3f, 0.3f}, kOrderAmbient));
  }
}

PlatformManager::Objects& environmentList(PlatformManager& platforms, std::size_t index) {
  PlatformManager::Objects* lists[] = {&platforms.platformsSnow, &platforms.platformsDesert, &platforms.platformsJungle,
                                       &platforms.platformsCity, &platforms.platformsFactory, &platforms.platformsSpace};
  return *lists[index];
}

void buildTrack(engine::Scene& scene, const TrackDef& track, Built& built) {
  GameObject& root = scene.createObject("Platforms");
  GameObject& managerObject = scene.createObject("PlatformManager");
  auto& platforms = managerObject.addComponent<PlatformManager>();
  platforms.platformWidth = track.platformWidth;
  platforms.platformWidthHalf = track.platformWidth / 2.0f;
  platforms.platformY = track.platformY;
  built.platforms = &platforms;
  TrackBuilder builder(scene, track);

  GameObject& start = builder.platform("StartPlatform", "Platform", &root);
  start.transform().setPosition({0.0f, track.platformY});
  builder.layout(start, track.start, track.environments[0].name, nullptr);
  LevelBoard& startBoard = builder.levelBoard(start, 12.0f, "snow");
  startBoard.txt = built.levelText;
  platforms.levelBoardOnStart = &startBoard.gameObject();
  built.trackObjects.push_back(&start);

  for (std::size_t e = 0; e < track.environments.size(); ++e) {
    const EnvironmentDef& env = track.environments[e];
    for (std::size_t p = 0; p < env.platforms.size(); ++p) {
      GameObject& platform = builder.platform(std::string(kEnvironmentTitles[e]) + "Platform" + std::to_string(p), "Platform", &root);
      auto& items = platform.addComponent<PlatformItemRandomization>();
      for (std::size_t c = 0; c < env.platforms[p].chunks.size(); ++c) {
        GameObject& chunk = scene.createObject("Chunk" + std::to_string(c), &platform);
        chunk.addComponent<Chunks>();
        builder.layout(chunk, env.platforms[p].chunks[c], env.name, nullptr);
        items.Chunks.push_back(&chunk);
      }
      platform.setActive(false);
      environmentList(platforms, e).push_back(&platform);
      built.trackObjects.push_back(&platform);
    }
    // The merge platform leaving environment e already wears the next environment's pictures.
    const std::string& next = track.environments[(e + 1) % track.environments.size()].name;
    GameObject& merge = builder.platform("Merge" + std::to_string(e), "Merge", &root);
    LevelBoard& board = builder.levelBoard(merge, env.merge.changeTrigger + 18.0f, "");
    board.txt = built.levelText;
    builder.layout(merge, env.merge, next, &board);
    merge.setActive(false);
    platforms.mergePlatforms.push_back(&merge);
    built.trackObjects.push_back(&merge);
  }
}

}  // namespace

void buildGameplayScene(engine::Scene& scene, const GameplaySceneDef& def) {
  const LevelLoadResult loaded = LevelLoader::load(scene.engine().resources());
  if (!loaded.track) {
    scene.engine().log().error("The track cannot be loaded: " + loaded.error);
    return;
  }
  const TrackDef& track = *loaded.track;
  Built built;
  GameObject& managerObject = scene.createObject("GameplayManager");
  built.manager = &managerObject.addComponent<GameplayManager>();
  buildOverlay(scene, built);
  buildHero(scene, track, built);
  built.manager->hero = built.hero;
  buildTrack(scene, track, built);
  buildBackgrounds(scene, track, built);
  buildGroundStrips(scene, track);
  buildRig(scene, built, def.autoplay);
  built.rig->gameObject().addComponent<SkyTint>().colours.assign(kSkyColours.begin(), kSkyColours.end());
  buildAmbientParticles(scene, track, built);
  if (def.runFlow) buildGameplayHud(scene, {*built.manager, *built.hero, *built.platforms});
}

}  // namespace petrun::game
