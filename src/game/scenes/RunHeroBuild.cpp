/*
 * Builds the hero as one physics body with child objects for the two pets, the shadow, the magnet
 * zone and the shield. Sizes and positions come from `heroTuning`, and the standing height from
 * the track in `refs`, which must be set first. The `Hero` component receives pointers to the
 * parts it works with, and `refs.hero` passes it on to the camera builder. Both pets, the magnet
 * and the shield start inactive, so right after the build only the shadow is visible.
 */
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteAnimator.h"
#include "game/run/Hero.h"
#include "game/run/Magnet.h"
#include "game/run/RunTags.h"
#include "game/run/Shadow.h"
#include "game/scenes/GameplayRefs.h"
#include "game/scenes/RunLooks.h"
#include "game/scenes/WorldBuild.h"

namespace petrun::game {
namespace {

using engine::GameObject;
using engine::Vec2;

// Makes the looping four-picture run, such as `marlo_run_0` to `marlo_run_3`, the default clip,
// and adds single-picture clips for death, jump and idle. The rule names are plain strings, so the
// code that sets them must spell them the same way.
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

/// The magnet's pull zone: a child of the hero that its body carries along, shown while the
/// magnet power-up runs.
GameObject& magnetZone(engine::Scene& scene, GameObject& hero, const HeroTuning& tuning) {
  GameObject& magnet = scene.createObject("Magnet", &hero);
  // The zone has a body of its own, so gravity is turned off for it; otherwise it would be pulled
  // down apart from the hero that carries it.
  world_build::body(magnet, {.gravityScale = 0.0f, .carriedByParent = true});
  world_build::zone(magnet, tuning.magnetZone);
  magnet.addComponent<Magnet>();
  world_build::sprite(scene.createObject("Aura", &magnet), "aura_magnet", tuning.auraSize, DrawOrder::MagnetAura);
  // The aura is a child of the magnet, so this hides the picture together with the zone.
  magnet.setActive(false);
  return magnet;
}

}  // namespace

void buildRunHero(engine::Scene& scene, GameplayRefs& refs) {
  const HeroTuning& tuning = heroTuning();
  const float surface = refs.track->platformY + refs.track->groundTop;
  GameObject& object = scene.createObject("Hero");
  object.setTag(std::string(run_tags::kHero));
  // The position is the body's centre: half of 1.2 plus 0.02 puts it 0.62 above the surface. The
  // small gap keeps the box from starting inside the ground.
  object.transform().setPosition({tuning.startX, surface + tuning.bodySize.y / 2.0f + 0.02f});
  world_build::body(object, {.mass = tuning.mass, .gravityScale = tuning.gravityScale});
  // Without friction, contact with the ground does not slow the hero's forward motion.
  world_build::solidBox(object, tuning.bodySize).friction = 0.0f;
  auto& hero = object.addComponent<Hero>();
  hero.jumpAmount = tuning.jumpAmount;
  refs.hero = &hero;

  // The pictures stand on the bottom of the body.
  const float feet = -tuning.bodySize.y / 2.0f;
  auto pet = [&](const char* name, const std::string& look) -> GameObject& {
    GameObject& p = scene.createObject(name, &object);
    // Places the picture's centre at -0.6 + 1.1 - 0.05 = 0.45, so its bottom edge lies 0.05 below
    // the body's.
    p.transform().setLocalPosition({0.0f, feet + tuning.petSize.y / 2.0f - 0.05f});
    world_build::sprite(p, look + "_run_0", tuning.petSize, DrawOrder::Pet);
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
  world_build::sprite(shadow, "shadow", tuning.shadowSize, DrawOrder::Shadow);
  hero.shadow = &shadow.addComponent<Shadow>();

  hero.magnet = &magnetZone(scene, object, tuning);

  GameObject& shield = scene.createObject("Shield", &object);
  world_build::sprite(shield, "aura_shield", tuning.auraSize, DrawOrder::ShieldAura);
  shield.setActive(false);
  hero.shield = &shield;
}

}  // namespace petrun::game
