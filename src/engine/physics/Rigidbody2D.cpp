/*
 * Keeps a body's settings, velocity and forces on the component and carries them to Box2D. awake
 * obtains the body from the PhysicsWorld; before that, and after onDestroy, setters only store
 * values. Each beforeStep pushes changed settings first and the gathered forces second, because
 * Box2D divides an impulse by the mass the body has at that moment.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace petrun::engine {

namespace {
b2BodyType toB2(BodyType type) {
  switch (type) {
    case BodyType::Dynamic: return b2_dynamicBody;
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
  }
  return b2_staticBody;
}
b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
}  // namespace

void Rigidbody2D::awake() {
  world_ = &engine().physics();
  body_ = &world_->attachRigidbody(*this);
  // The body stays disabled until updateEnabled finds the component active and simulated.
  body_->SetEnabled(false);
  applySettings(*body_);
  // Must follow applySettings: Box2D ignores a velocity set on a static body.
  body_->SetLinearVelocity(toB2(pendingVelocity_));
}

void Rigidbody2D::onEnable() { updateEnabled(); }

void Rigidbody2D::onDisable() { updateEnabled(); }

void Rigidbody2D::onDestroy() {
  if (world_) world_->detachRigidbody(*this);
  body_ = nullptr;
}

void Rigidbody2D::updateEnabled() {
  if (body_) body_->SetEnabled(isActiveAndEnabled() && simulated_);
}

void Rigidbody2D::setSimulated(bool simulated) {
  simulated_ = simulated;
  updateEnabled();
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return pendingVelocity_;
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 metresPerSecond) {
  pendingVelocity_ = metresPerSecond;
  if (body_) body_->SetLinearVelocity(toB2(metresPerSecond));
}

void Rigidbody2D::addForce(Vec2 newtons) { pendingForce_ += newtons; }

void Rigidbody2D::addImpulse(Vec2 newtonSeconds) { pendingImpulse_ += newtonSeconds; }

bool Rigidbody2D::isSleeping() const { return body_ && !body_->IsAwake(); }

void Rigidbody2D::beforeStep(b2Body& body) {
  applySettings(body);
  const Vec2 force = pendingForce_ + constantForce_;
  if (force != Vec2::zero()) body.ApplyForceToCenter(toB2(force), true);
  if (pendingImpulse_ != Vec2::zero()) body.ApplyLinearImpulseToCenter(toB2(pendingImpulse_), true);
  // Used up by this step, whereas constantForce_ stays and is added again at the next one.
  pendingForce_ = {};
  pendingImpulse_ = {};
}

void Rigidbody2D::applySettings(b2Body& body) {
  if (bodyType != appliedType_) {
    body.SetType(toB2(bodyType));
    appliedType_ = bodyType;
    // Box2D recomputes the mass from the shapes when the type or the rotation lock changes, so -1
    // makes the check below apply `mass` again.
    appliedMass_ = -1.0f;
  }
  if (body.IsFixedRotation() != freezeRotation) {
    body.SetFixedRotation(freezeRotation);
    appliedMass_ = -1.0f;
  }
  if (mass != appliedMass_) {
    applyMass(body);
    appliedMass_ = mass;
  }
  if (body.GetGravityScale() != gravityScale) body.SetGravityScale(gravityScale);
  if (body.GetLinearDamping() != drag) body.SetLinearDamping(drag);
}

void Rigidbody2D::applyMass(b2Body& body) const {
  // Starts from the mass Box2D derives from the shapes, then scales the rotational inertia by the
  // same ratio. Shapes of 4 kg with inertia 2 and a `mass` of 1 give scale 0.25 and inertia 0.5. A
  // `mass` of zero or less keeps the derived values.
  body.ResetMassData();
  if (body.GetType() != b2_dynamicBody || mass <= 0.0f) return;
  b2MassData data;
  body.GetMassData(&data);
  const float scale = data.mass > 0.0f ? mass / data.mass : 1.0f;
  data.mass = mass;
  data.I *= scale;
  body.SetMassData(&data);
}

}  // namespace petrun::engine
