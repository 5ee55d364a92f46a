#pragma once

#include <string>

#include "engine/core/Vec2.h"
#include "game/scenes/DrawOrder.h"

namespace petrun::engine {
class BoxCollider2D;
class GameObject;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace petrun::engine

/// Small helpers the scene builders use to dress world objects (metres, y up).
namespace petrun::game::world_build {

/// How a physics body moves.
struct BodyDef {
  float mass = 1.0f;             ///< kilograms
  float gravityScale = 1.0f;
  bool freezeRotation = true;
  /// The body goes where its object's transform is (a zone carried by its parent object).
  bool carriedByParent = false;
};

/// A sprite of `size` metres drawn at `order`.
engine::SpriteRenderer& sprite(engine::GameObject& object, const std::string& name, engine::Vec2 size, DrawOrder order);
/// A solid box collider.
engine::BoxCollider2D& solidBox(engine::GameObject& object, engine::Vec2 size, engine::Vec2 offset = {});
/// A trigger box (a zone that reports contacts and blocks nothing).
engine::BoxCollider2D& zone(engine::GameObject& object, engine::Vec2 size, engine::Vec2 offset = {});
/// A dynamic body.
engine::Rigidbody2D& body(engine::GameObject& object, const BodyDef& def);

}  // namespace petrun::game::world_build
