/*
 * Turns input into jumps and contacts into landings, bounces, coins or the end of the run. Input
 * is read in lateUpdate, while the physics callbacks decide what a contact means from the other
 * object's tag. The two halves meet in a few flags: landing sets singleTapFlag, which permits a
 * jump, and isOnFloor remembers that the last surface was a raised floor. Every contact is ignored
 * once the run is no longer live, so the first fatal one is final.
 */
#include "game/run/Hero.h"

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteAnimator.h"
#include "engine/tween/Tweens.h"
#include "game/audio/HapticFeedback.h"
#include "game/audio/SoundManager.h"
#include "game/run/CameraManager.h"
#include "game/run/GameplayManager.h"
#include "game/run/MoveableCollition.h"
#include "game/run/Obstacle.h"
#include "game/run/ParallaxDriver.h"
#include "game/run/Shadow.h"
#include "game/state/GameDataManager.h"
#include "game/run/RunTags.h"

namespace petrun::game {
namespace {

SoundManager* sound() { return SoundManager::instance(); }

// A missing manager counts as not live, which is why code behind this check uses
// GameplayManager::instance() without testing it.
bool runIsLive() {
  const auto* manager = GameplayManager::instance();
  return manager && manager->gameplayState;
}

}  // namespace

void Hero::awake() {
  SceneSingleton::awake();
  registerInvokable("resetJumpGate", [this] { resetJumpGate(); });
}

void Hero::start() {
  rigidbody2D = getComponent<engine::Rigidbody2D>();
  if (auto* rig = CameraManager::instance()) camera = rig->camera();
  // Missing attributes fall back to the first pet, the same as selection 0.
  const bool firstPet = !GameDataManager::playerAttributes || GameDataManager::playerAttributes->selectedPlayer == 0;
  animator = firstPet ? marloAnimator : tavikAnimator;
  if (engine::GameObject* chosen = firstPet ? marlo : tavik) chosen->setActive(true);
  if (engine::GameObject* other = firstPet ? tavik : marlo) other->setActive(false);
}

void Hero::lateUpdate() {
  // While the game is paused (time scale 0) a held key must not queue a jump for the resume.
  if (!runIsLive() || time().timeScale() == 0.0f) return;
  // A hero that slipped below the lowest height is put back at 0. The fall into a hole is not
  // undone by this, because the run has already ended by then.
  if (transform().position().y < kLowestY) transform().setPosition({transform().position().x, 0.0f});
  readInput();
}

void Hero::readInput() {
  const engine::Input& input = engine().input();
  const bool keyHeld = input.keyHeld("Up") || input.keyHeld("W") || input.keyHeld(engine::Input::kControllerA);
  // Nothing pressed and no press counted: whatever the UI answers, nothing changes, so it is not
  // asked (its raycast walks every canvas).
  if (!keyHeld && !input.pointer() && heldFrames == 0) return;
  // Keys work even with the pointer over the UI. A pointer there leaves heldFrames as it was,
  // neither counting nor resetting it.
  if (!keyHeld && input.isPointerOverUI()) return;
  if (!keyHeld && !input.pointer()) {
    heldFrames = 0;
    return;
  }
  heldFrames += 1;
  // The equality gives at most one boost per press, and only in the air. It stands before the jump
  // below, so the frame that takes off cannot also receive the boost.
  if (heldFrames == kBoostFrame && !singleTapFlag && rigidbody2D) {
    rigidbody2D->addForce({0.0f, jumpAmount / kBoostDivisor});
  }
  // Lowering invokeDelayFlag keeps the following held frames out of this block; resetJumpGate is
  // due kJumpGateSeconds later.
  if (invokeDelayFlag) {
    invokeDelayFlag = false;
    invoke("resetJumpGate", kJumpGateSeconds);
    setAnimatorBool("isJump", true);
    if (singleTapFlag) {
      if (rigidbody2D) rigidbody2D->addForce({0.0f, jumpAmount});
      singleTapFlag = false;
      // Only a jump from a raised floor widens the view; one from the ground leaves the camera
      // alone.
      if (isOnFloor) zoomIn();
    }
  }
  if (shadow) shadow->hide();
}

void Hero::onCollisionEnter(const engine::Collision2D& collision) {
  if (!runIsLive()) return;
  const engine::GameObject& other = collision.other;
  // Tested before the normal, so touching the floor's base ends the run from whichever side it is
  // met. This path skips die, and with it the death animation and the shake.
  if (other.compareTag(run_tags::kFloorBase)) {
    GameplayManager::instance()->showGameOverPanel(true);
    return;
  }
  // Only a surface under the hero lands it: a bump of the head under a raised floor or a brush
  // against the side of the ground leaves it in the air.
  if (collision.normal.y < kLandingNormalY) return;
  const bool ground = other.compareTag(run_tags::kGround);
  const bool floor = other.compareTag(run_tags::kFloor);
  // Only the ground clears isOnFloor, so it stays set through a jump from one raised floor to
  // another.
  if (ground && isOnFloor) isOnFloor = false;
  if (ground || floor) land(ground);
  if (floor && !isOnFloor) isOnFloor = true;
}

void Hero::land(bool onGround) {
  singleTapFlag = true;
  setAnimatorBool("isJump", false);
  if (auto* s = sound()) s->playGroundSound();
  HapticFeedback::playHaptic(engine(), "MEDIUM");
  // The shadow returns only on the ground; after landing on a raised floor it stays hidden.
  if (onGround && shadow) shadow->show();
}

void Hero::onTriggerEnter(engine::Collider2D& other) {
  if (!runIsLive()) return;
  engine::GameObject& zone = other.gameObject();
  if (zone.compareTag(run_tags::kCoin)) {
    // Coin also ignores the hero while the magnet is on, so score and animation stay in step.
    if (magnetOn()) return;
    GameplayManager::instance()->updateScore();
    if (auto* s = sound()) s->playCollectSound();
    HapticFeedback::playHaptic(engine(), "LIGHT");
  } else if (zone.compareTag(run_tags::kObstacleBody)) {
    hitObstacleBody(zone);
  } else if (zone.compareTag(run_tags::kObstacleTop)) {
    bounceOnObstacle(zone);
  } else if (zone.compareTag(run_tags::kHole)) {
    if (hitHazard()) {
      fallIntoHole();
      HapticFeedback::playHaptic(engine(), "HARD");
    }
  } else if (zone.compareTag(run_tags::kRoller)) {
    if (hitHazard()) HapticFeedback::playHaptic(engine(), "HARD");
  } else if (zone.compareTag(run_tags::kRollerLaunch)) {
    if (auto* launcher = zone.getComponent<MoveableCollition>()) launcher->addForce(200.0f);
  }
}

// Returns true only if the hit killed the hero, so callers add the fall and the haptic just for a
// death. The shield is tested first and absorbs the hit even when collisionFlag is off.
bool Hero::hitHazard() {
  if (shieldOn()) {
    if (auto* s = sound()) s->playAirSound();
    return false;
  }
  if (!collisionFlag) return false;
  die();
  return true;
}

void Hero::hitObstacleBody(engine::GameObject& zone) {
  Obstacle* obstacle = zone.getComponentInParent<Obstacle>();
  if (!collisionFlag || (obstacle && obstacle->iscollided)) return;
  // Marked before the shield is tested, so an obstacle met under the shield cannot kill later. The
  // bounce sets and reads the same mark, which makes body and top exclusive: whichever acts first
  // uses up the obstacle.
  if (obstacle) obstacle->iscollided = true;
  if (shieldOn()) {
    if (auto* s = sound()) s->playAirSound();
    return;
  }
  die();
  HapticFeedback::playHaptic(engine(), "HARD");
}

bool Hero::comingDownOnto(const engine::GameObject& zone) const {
  const auto* top = zone.getComponent<engine::BoxCollider2D>();
  const auto* own = getComponent<engine::BoxCollider2D>();
  // A rising hero never counts as coming down, but one with zero vertical speed does.
  if (!top || !own || !rigidbody2D || rigidbody2D->velocity().y > 0.0f) return false;
  const float zoneBottom =
      zone.transform().position().y + (top->offset.y - top->size.y / 2.0f) * zone.transform().lossyScale().y;
  // A box's lower edge is its offset less half its height, scaled and added to the position: at y
  // 3, with offset 0, height 1 and scale 2, the edge is at 2. Feet are compared with the zone's
  // lower edge, not its upper one, because they may already have sunk into the zone when the
  // trigger fires.
  const float feet = transform().position().y + (own->offset.y - own->size.y / 2.0f) * transform().lossyScale().y;
  return feet >= zoneBottom;
}

void Hero::bounceOnObstacle(engine::GameObject& zone) {
  Obstacle* obstacle = zone.getComponentInParent<Obstacle>();
  if (obstacle && obstacle->iscollided) return;
  // Met from the side or from below, the top does nothing: the body decides.
  if (!comingDownOnto(zone)) return;
  if (obstacle) obstacle->iscollided = true;
  if (engine::GameObject* body = zone.parent()) {
    // The full scale is saved before the squash of 0.2 so the tween can return to it. The
    // iscollided mark keeps a second bounce from saving a scale that is still squashed.
    const engine::Vec2 scale = body->transform().localScale();
    body->transform().setLocalScale({scale.x, scale.y - 0.2f});
    engine().tweens().scale(*body, scale, 0.5f).setEase(engine::Ease::easeOutBack);
  }
  if (rigidbody2D) rigidbody2D->setVelocity({rigidbody2D->velocity().x, kBounceSpeed});
  // Flung up, the hero is in the air: a press now must not add a standing jump.
  singleTapFlag = false;
  if (auto* s = sound()) s->playHitSound();
}

// Callers must have checked that the run is live, since the manager is used untested.
void Hero::die() {
  if (auto* s = sound()) {
    s->bgSoundSpeedSlow(true);
    s->playDeadSound();
  }
  setAnimatorBool("isDeath", true);
  GameplayManager::instance()->showGameOverPanel(true);
  if (auto* rig = CameraManager::instance()) rig->shakeCamera(true);
}

void Hero::fallIntoHole() {
  // With the collider off and the body out of the simulation, the tweens alone move the hero and
  // the ground cannot stop the fall.
  if (auto* box = getComponent<engine::BoxCollider2D>()) box->setEnabled(false);
  if (rigidbody2D) rigidbody2D->setSimulated(false);
  auto& tweens = engine().tweens();
  tweens.scale(gameObject(), {0.5f, 0.5f}, 3.0f);
  tweens.moveY(gameObject(), transform().position().y - 10.0f, 0.7f).setEase(engine::Ease::easeInExpo);
}

void Hero::activateMagnet(bool on) {
  engine().log().info("activateMagnet");
  if (on) GameplayManager::instance()->powerUpConsumCount += 1;
  // The object's active state is the power-up's state, as magnetOn reads it back; there is no
  // separate flag.
  if (magnet) magnet->setActive(on);
}

void Hero::activateShield(bool on) {
  engine().log().info("activateShield");
  // Without a shield object the activation is not counted as a used power-up either.
  if (!shield) return;
  auto& tweens = engine().tweens();
  if (on) {
    GameplayManager::instance()->powerUpConsumCount += 1;
    shield->setActive(true);
    // Starts from zero so that the shield grows into view, whatever scale its last use left.
    shield->transform().setLocalScale({0.0f, 0.0f});
    tweens.scale(*shield, {1.0f, 1.0f}, 0.5f).setEase(engine::Ease::easeOutBack);
  } else {
    // shieldOn turns false here at once, so protection ends without waiting for the tween.
    shield->setActive(false);
    tweens.scale(*shield, {0.0f, 0.0f}, 0.5f).setEase(engine::Ease::easeOutBack);
  }
}

bool Hero::magnetOn() const { return magnet && magnet->activeSelf(); }
bool Hero::shieldOn() const { return shield && shield->activeSelf(); }

// Widens the view from its current size and chains into zoomOut, about 1.3 s for the round trip.
void Hero::zoomIn() {
  if (camera) {
    engine().tweens()
        .value(camera->gameObject(), camera->orthographicSize(), 8.0f, 0.6f, [this](float size) { setCameraSize(size); })
        .setEase(engine::Ease::easeOutQuart)
        .onComplete([this] { zoomOut(); });
    // Orthographic size is half the view's height, so going from 5 to 8 while rising by 3 keeps
    // the lower edge at -5 relative to the rig. Duration and easing must match the size tween, or
    // the ground would drift on screen.
    engine().tweens().moveLocalY(camera->gameObject(), 3.0f, 0.6f).setEase(engine::Ease::easeOutQuart);
  }
  if (parallaxDriver) parallaxDriver->zoomIn();
}

void Hero::zoomOut() {
  if (camera) {
    engine().tweens()
        .value(camera->gameObject(), camera->orthographicSize(), 5.0f, 0.7f, [this](float size) { setCameraSize(size); })
        .setEase(engine::Ease::easeOutQuart);
    // Undoes the rise over the same 0.7 s as the size, for the same steady lower edge.
    engine().tweens().moveLocalY(camera->gameObject(), 0.0f, 0.7f).setEase(engine::Ease::easeOutQuart);
  }
  if (parallaxDriver) parallaxDriver->zoomOut();
}

void Hero::setCameraSize(float size) {
  if (camera) camera->setOrthographicSize(size);
}

void Hero::setAnimatorBool(const char* parameter, bool value) {
  if (animator) animator->setBool(parameter, value);
}

}  // namespace petrun::game
