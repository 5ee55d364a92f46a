#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vec2.h"

class b2Body;
class b2ContactListener;
class b2World;

namespace petrun::engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Scene;

/// The 2D physics simulation shared by the loaded scenes, over Box2D. World units are metres.
///
/// Responsible for one physics body per object that has a Rigidbody2D or a collider, kept in step
/// with its transform: before each step, bodies whose transform was moved by code (or through a
/// parent) are moved, settings changes and forces are applied; after it, moving bodies write
/// their position back. Contacts are only recorded during the step (no body may be created,
/// destroyed or enabled inside Box2D's callbacks) and are delivered afterwards, by
/// deliverContacts, to the components of both objects. The persistent and the active scene share
/// it, so an object kept across a scene load keeps its body.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Vec2 gravity = {0.0f, -9.81f});
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld();

  Vec2 gravity() const;
  /// Metres per second squared.
  void setGravity(Vec2 gravity);
  std::size_t bodyCount() const { return bodies_.size(); }
  /// Makes room for `bodies` bodies at once, so that play with no more bodies than that (pooled
  /// objects switching their colliders on and off) never grows a list. Called after a scene is built.
  void reserve(std::size_t bodies);
  /// The objects of a scene, active or not, that have a collider or a rigidbody: the most bodies
  /// its pools can hold.
  static std::size_t objectsWithBodies(const Scene& scene);

  /// Syncs bodies from transforms, advances the simulation `seconds`, writes moving bodies back.
  void step(float seconds);
  /// Delivers the contacts begun during the last step: onCollisionEnter / onTriggerEnter on both
  /// objects. A pair is skipped when either object was destroyed, or either collider disabled,
  /// since the step (by fixedUpdate or an earlier delivery).
  void deliverContacts();

  // Used by the physics components.
  b2Body& attachRigidbody(Rigidbody2D& rigidbody);
  void detachRigidbody(Rigidbody2D& rigidbody);
  b2Body& attachCollider(Collider2D& collider);
  void detachCollider(Collider2D& collider);
  /// The object's shapes changed: recompute the mass of its body.
  void shapesChanged(GameObject& object);

  /// A contact begun during the step, as Box2D reported it.
  struct Contact {
    Collider2D* a;
    Collider2D* b;
    /// From a toward b.
    Vec2 normal;
    Vec2 point;
    bool trigger;
  };

 private:
  /// Room for the few colliders an object has, so a recycled list never has to grow.
  static constexpr std::size_t kCollidersPerObject = 4;
  struct Body {
    GameObject* object;
    b2Body* body;
    Rigidbody2D* rigidbody;
    std::vector<Collider2D*> colliders;
    Vec2 syncedPosition;
    float syncedAngle;
    /// The transform's placement version and lossy scale when last synced.
    std::uint64_t syncedVersion = 0;
    Vec2 syncedScale;
  };
  Body& attach(GameObject& object);
  std::vector<Collider2D*> takeSpareColliderList();
  void releaseIfUnused(GameObject& object);
  Body* find(GameObject& object);
  void syncFromTransform(Body& body);
  void writeBack(Body& body);
  void wakeBodiesTouching(b2Body& body);
  void deliver(const Contact& contact);

  std::vector<Contact> contacts_;
  std::unique_ptr<b2ContactListener> listener_;
  std::unique_ptr<b2World> world_;
  std::vector<Body> bodies_;
  std::vector<std::vector<Collider2D*>> spareColliderLists_;  ///< emptied lists, storage kept
};

}  // namespace petrun::engine
