/*
 * Ties a collider's fixture to its enabled time and replaces it when a setting differs from the
 * copy taken at the last build.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace petrun::engine {

void Collider2D::onEnable() {
  world_ = &engine().physics();
  build();
}

void Collider2D::onDisable() {
  // The fixture goes first so that the mass is worked out without it; detaching comes last because
  // it may destroy the whole body.
  destroyFixture();
  if (!world_) return;
  world_->shapesChanged(gameObject());
  world_->detachCollider(*this);
}

void Collider2D::build() {
  b2Body& body = world_->attachCollider(*this);
  builtScale_ = transform().lossyScale();
  builtOffset_ = offset;
  builtTrigger_ = isTrigger;
  builtFriction_ = friction;
  builtBounciness_ = bounciness;
  rememberShape();
  fixture_ = createFixture(body, builtScale_);
  world_->shapesChanged(gameObject());
}

void Collider2D::refresh(Vec2 scale) {
  if (!fixture_) return;
  const bool changed = shapeChanged() || scale != builtScale_ || offset != builtOffset_ ||
                       isTrigger != builtTrigger_ || friction != builtFriction_ || bounciness != builtBounciness_;
  if (!changed) return;
  // The collider stays attached meanwhile, so build finds the same body and the collider list
  // PhysicsWorld is walking does not change.
  destroyFixture();
  build();
}

void Collider2D::destroyFixture() {
  if (!fixture_) return;
  fixture_->GetBody()->DestroyFixture(fixture_);
  fixture_ = nullptr;
}

Vec2 Collider2D::bodyVelocity() const {
  if (!fixture_) return {};
  const b2Vec2 velocity = fixture_->GetBody()->GetLinearVelocity();
  return {velocity.x, velocity.y};
}

}  // namespace petrun::engine
