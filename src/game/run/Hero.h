#pragma once

#include <optional>

#include "engine/core/SceneSingleton.h"

namespace petrun::engine {
class BoxCollider2D;
class Camera;
class GameObject;
class Rigidbody2D;
class SpriteAnimator;
struct Collision2D;
}  // namespace petrun::engine

namespace petrun::game {

class ParallaxDriver;
class Shadow;

/// The runner.
///
/// Responsible for jumping on presses of the screen, deciding every fatal or harmless contact of
/// the run, counting the coins it touches, bouncing off obstacle tops it comes down onto, driving
/// the jump zoom and showing the magnet and shield power-ups. The camera rig carries the run
/// forward; the hero only keeps pace. Shielded, it crosses a hole at the height of the ground it
/// last stood on instead of sinking into it.
///
/// Input is read after every frame's updates; the pointer (outside the UI, a tap within one frame
/// included), the Up and W keys and a controller's A button all count as a press. Standing with
/// the jump gate open, a press jumps with `jumpAmount` newtons for one physics step and closes
/// the gate for 0.5 s. A press that cannot jump (in the air, or the gate still closed) is kept
/// for 0.15 s of scaled time, so one made just before a landing jumps on landing. A press held
/// for 0.25 s while in the air adds a boost of jumpAmount / 2.3, whatever the frame rate.
class Hero final : public engine::SceneSingleton<Hero> {
  PETRUN_COMPONENT(Hero)

 public:
  /// Seconds of holding after which a press in the air adds the long jump's boost.
  static constexpr float kLongJumpHoldSeconds = 0.25f;
  static constexpr float kBoostDivisor = 2.3f;
  static constexpr float kJumpGateSeconds = 0.5f;
  /// Seconds a press that could not jump is kept for the next moment the hero can.
  static constexpr float kJumpBufferSeconds = 0.15f;
  /// Vertical speed after bouncing on an obstacle's top, metres per second.
  static constexpr float kBounceSpeed = 20.0f;
  /// Below this height the hero is put back at y 0.
  static constexpr float kLowestY = -3.0f;
  /// A solid contact lands the hero only when it pushes the hero up at least this much (the
  /// contact normal's y; 1 is straight up).
  static constexpr float kLandingNormalY = 0.5f;

  engine::GameObject* marlo = nullptr;
  engine::GameObject* tavik = nullptr;
  engine::SpriteAnimator* marloAnimator = nullptr;
  engine::SpriteAnimator* tavikAnimator = nullptr;
  engine::SpriteAnimator* animator = nullptr;
  /// False: obstacles, holes and rolling obstacles are harmless.
  bool collisionFlag = true;
  engine::GameObject* magnet = nullptr;
  engine::GameObject* shield = nullptr;
  /// Seconds (scaled time) the press now held has lasted; 0 while nothing is held.
  float heldSeconds = 0.0f;
  engine::Rigidbody2D* rigidbody2D = nullptr;
  Shadow* shadow = nullptr;
  /// Newtons of the jump force (for one physics step).
  float jumpAmount = 1.0f;
  float orthographicSizeValue = 5.0f;
  engine::Camera* camera = nullptr;
  /// Zooms the background with the camera; set by the scene builder, may stay null.
  ParallaxDriver* parallaxDriver = nullptr;
  bool isOnFloor = false;
  bool invokeDelayFlag = true;
  bool singleTapFlag = false;

  void awake() override;
  void start() override;
  void lateUpdate() override;
  void onCollisionEnter(const engine::Collision2D& collision) override;
  void onTriggerEnter(engine::Collider2D& other) override;

  void activateMagnet(bool on);
  void activateShield(bool on);
  bool magnetOn() const;
  bool shieldOn() const;
  void zoomIn();
  void zoomOut();
  void setCameraSize(float size);
  void die();
  void fallIntoHole();
  void resetJumpGate() { invokeDelayFlag = true; }

 private:
  void readInput();
  /// A shielded hero over a hole runs on at the height it last stood on the ground.
  void holdUpShielded();
  /// The jump from standing: force, gate closed, its sound, and the zoom from a raised floor.
  void jump();
  void land(bool onGround);
  void hitObstacleBody(engine::GameObject& zone);
  /// Bounces off an obstacle's top when the hero comes down onto it.
  void bounceOnObstacle(engine::GameObject& zone);
  /// Falling (or level) with its feet at or above the bottom of the zone.
  bool comingDownOnto(const engine::GameObject& zone) const;
  /// Death by a hazard unless shielded or harmless; true when the hero died.
  bool hitHazard();
  void setAnimatorBool(const char* parameter, bool value);

  /// Scaled time of the last frame a press was held, until a jump uses it.
  std::optional<float> lastPressAt_;
  /// World y of the hero when it last landed on the ground.
  std::optional<float> groundY_;
};

}  // namespace petrun::game
