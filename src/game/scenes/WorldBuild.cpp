/*
 * Adds sprites, box colliders and physics bodies to objects that already exist. Each helper adds
 * one new component and returns it for further setup, so calling one twice adds a second
 * component.
 */
#include "game/scenes/WorldBuild.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace petrun::game::world_build {
namespace {

// Shared by `solidBox` and `zone`, which differ in the trigger flag alone. The offset is measured
// from the object's own place; zero centres the box on it.
engine::BoxCollider2D& boxCollider(engine::GameObject& object, engine::Vec2 size, engine::Vec2 offset, bool trigger) {
  auto& collider = object.addComponent<engine::BoxCollider2D>();
  collider.size = size;
  collider.offset = offset;
  collider.isTrigger = trigger;
  return collider;
}

}  // namespace

engine::SpriteRenderer& sprite(engine::GameObject& object, const std::string& name, engine::Vec2 size, DrawOrder order) {
  auto& renderer = object.addComponent<engine::SpriteRenderer>(name, size);
  renderer.setSortingOrder(static_cast<int>(order));
  return renderer;
}

engine::BoxCollider2D& solidBox(engine::GameObject& object, engine::Vec2 size, engine::Vec2 offset) {
  return boxCollider(object, size, offset, false);
}

engine::BoxCollider2D& zone(engine::GameObject& object, engine::Vec2 size, engine::Vec2 offset) {
  return boxCollider(object, size, offset, true);
}

// Copies the whole definition, so fields a caller leaves out take the defaults of `BodyDef`, such
// as a frozen rotation.
engine::Rigidbody2D& body(engine::GameObject& object, const BodyDef& def) {
  auto& rigidbody = object.addComponent<engine::Rigidbody2D>();
  rigidbody.mass = def.mass;
  rigidbody.gravityScale = def.gravityScale;
  rigidbody.freezeRotation = def.freezeRotation;
  rigidbody.carriedByParent = def.carriedByParent;
  return rigidbody;
}

}  // namespace petrun::game::world_build
