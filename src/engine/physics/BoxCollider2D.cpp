/*
 * Turns the box settings into a Box2D polygon fixture, which the base class stores and rebuilds on
 * change.
 */
#include "engine/physics/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

namespace petrun::engine {

namespace {
// Box2D refuses degenerate polygons; a zero size becomes a sliver.
constexpr float minimumHalfExtent = 0.001f;
}  // namespace

b2Fixture* BoxCollider2D::createFixture(b2Body& body, Vec2 scale) {
  // SetAsBox takes half extents, and abs keeps a mirrored object's size positive: width 2 at scale
  // -3 gives 3.
  const float halfWidth = std::max(minimumHalfExtent, std::abs(size.x * scale.x) / 2.0f);
  const float halfHeight = std::max(minimumHalfExtent, std::abs(size.y * scale.y) / 2.0f);
  b2PolygonShape shape;
  shape.SetAsBox(halfWidth, halfHeight, b2Vec2(offset.x * scale.x, offset.y * scale.y), 0.0f);
  b2FixtureDef def;
  def.shape = &shape;
  def.density = 1.0f;
  def.friction = friction;
  def.restitution = bounciness;
  def.isSensor = isTrigger;
  // Stored as a Collider2D pointer because colliderOf in PhysicsWorld.cpp casts it back to exactly
  // that type.
  def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<Collider2D*>(this));
  return body.CreateFixture(&def);
}

}  // namespace petrun::engine
