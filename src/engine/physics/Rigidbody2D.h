#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"

class b2Body;

namespace petrun::engine {

class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };

/// Makes its object a simulated physics body.
///
/// Responsible for the body's type, mass, gravity scale, rotation lock and simulation switch,
/// its velocity and the forces on it. Fields may be set at any time and apply at the next physics
/// step. Dynamic and kinematic bodies (unless carried by their parent) write their position (and rotation unless frozen) back to
/// the transform after each step; moving the transform from code moves the body. Units: metres,
/// kilograms, seconds, newtons.
class Rigidbody2D : public Component {
  PETRUN_COMPONENT(Rigidbody2D)
 public:
  BodyType bodyType = BodyType::Dynamic;
  /// Kilograms (dynamic bodies), whatever the collider sizes.
  float mass = 1.0f;
  float gravityScale = 1.0f;
  bool freezeRotation = false;
  /// Linear damping, per second.
  float drag = 0.0f;
  /// The body follows its object's transform and never writes back: a zone on a child object
  /// moves with its parent. It stays a dynamic body, so it still meets static colliders; give it
  /// no gravity.
  bool carriedByParent = false;

  Vec2 velocity() const;
  void setVelocity(Vec2 metresPerSecond);
  /// A force that acts during the next physics step and is then used up (the physics engine clears
  /// forces after each step): call it every frame or fixedUpdate for as long as it should push.
  void addForce(Vec2 newtons);
  /// An instant change of momentum (newton seconds).
  void addImpulse(Vec2 newtonSeconds);
  /// A force re-applied on every step until changed (zero to stop).
  void setConstantForce(Vec2 newtons) { constantForce_ = newtons; }
  Vec2 constantForce() const { return constantForce_; }
  /// Off: the body stays where it is, takes part in no contacts, and keeps its velocity for later.
  void setSimulated(bool simulated);
  bool simulated() const { return simulated_; }
  bool isSleeping() const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  /// Applies changed settings and this step's forces to the body. Called by the PhysicsWorld.
  void beforeStep(b2Body& body);
  /// Recomputes the mass after the body's shapes changed. Called by the PhysicsWorld.
  void applyMass(b2Body& body) const;

 private:
  void updateEnabled();
  void applySettings(b2Body& body);

  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  Vec2 pendingVelocity_;
  Vec2 pendingForce_;
  Vec2 pendingImpulse_;
  Vec2 constantForce_;
  bool simulated_ = true;
  BodyType appliedType_ = BodyType::Static;
  float appliedMass_ = -1.0f;
};

}  // namespace petrun::engine
