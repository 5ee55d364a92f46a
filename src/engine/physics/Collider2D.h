#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vec2.h"

class b2Body;
class b2Fixture;

namespace petrun::engine {

class PhysicsWorld;

/// Base of the colliders: a shape on its object's physics body, solid or a trigger.
///
/// Responsible for keeping one Box2D fixture while the collider is active and enabled (created in
/// onEnable, destroyed in onDisable, so disabling it ends its contacts) and for rebuilding it when
/// its settings or its object's scale change (checked every physics step). An object without a
/// Rigidbody2D gets a static body. Fields may be set at any time; they apply at the next step.
class Collider2D : public Component {
 public:
  /// Shape offset from the object's position, in local units (scaled with the object).
  Vec2 offset;
  /// A trigger reports onTriggerEnter and does not block.
  bool isTrigger = false;
  float friction = 0.4f;
  /// Restitution, 0 (no bounce) to 1.
  float bounciness = 0.0f;

  void onEnable() override;
  void onDisable() override;

  /// Rebuilds the fixture when a setting or the object's lossy scale (`scale`) changed. Called by
  /// the PhysicsWorld before each step.
  void refresh(Vec2 scale);
  bool hasFixture() const { return fixture_ != nullptr; }
  /// Velocity of the body it is on (zero while it has no shape in the world).
  Vec2 bodyVelocity() const;

 protected:
  /// Adds this collider's shape to the body; returns the fixture.
  virtual b2Fixture* createFixture(b2Body& body, Vec2 scale) = 0;
  /// True when the shape settings differ from the ones the fixture was built with.
  virtual bool shapeChanged() const = 0;
  virtual void rememberShape() = 0;

 private:
  void build();
  void destroyFixture();

  PhysicsWorld* world_ = nullptr;
  b2Fixture* fixture_ = nullptr;
  Vec2 builtScale_;
  Vec2 builtOffset_;
  bool builtTrigger_ = false;
  float builtFriction_ = 0.0f;
  float builtBounciness_ = 0.0f;
};

}  // namespace petrun::engine
