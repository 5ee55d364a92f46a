/*
 * Keeps one Box2D body per game object that has an attached collider or rigidbody, and moves
 * placements both ways around each simulation step. Before the step, changed transforms and
 * settings go into Box2D; after it, the poses of awake moving bodies go back to the transforms.
 * Contacts that begin during a step are only recorded, and reach the components when
 * deliverContacts is called. The synced pose and version in each entry tell a move made by the
 * game from one the simulation wrote.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace petrun::engine {

namespace {

constexpr int velocityIterations = 8;
constexpr int positionIterations = 3;
constexpr float degreesPerRadian = 57.2957795131f;

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }

Collider2D* colliderOf(b2Fixture* fixture) {
  return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

/// Records the contacts that begin during a step; delivery happens after it.
class ContactRecorder : public b2ContactListener {
 public:
  explicit ContactRecorder(std::vector<PhysicsWorld::Contact>& contacts) : contacts_(contacts) {}

  // Box2D is locked during a step, so bodies and fixtures cannot be created or destroyed here;
  // hence the contact is only noted down.
  void BeginContact(b2Contact* contact) override {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    b2WorldManifold manifold;
    contact->GetWorldManifold(&manifold);
    const bool trigger = a->IsSensor() || b->IsSensor();
    // Sensor contacts have no manifold points, so the midpoint of the two body positions stands
    // in: (0, 0) and (4, 2) give (2, 1).
    const Vec2 point = !trigger && contact->GetManifold()->pointCount > 0
                           ? fromB2(manifold.points[0])
                           : (fromB2(a->GetBody()->GetPosition()) + fromB2(b->GetBody()->GetPosition())) * 0.5f;
    contacts_.push_back({colliderOf(a), colliderOf(b), trigger ? Vec2{} : fromB2(manifold.normal), point, trigger});
  }

 private:
  std::vector<PhysicsWorld::Contact>& contacts_;
};

/// Wakes the moving bodies whose shapes overlap a box: a sleeping body ignores a static shape
/// moved into it until something wakes it.
class WakeOverlapping : public b2QueryCallback {
 public:
  bool ReportFixture(b2Fixture* fixture) override {
    b2Body* body = fixture->GetBody();
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
    // True lets the query go on to the next fixture; false would end it at the first.
    return true;
  }
};

template <class Deliver>
void sendToComponents(GameObject& object, Deliver&& deliver) {
  // By index: a handler may add components to its own object.
  for (std::size_t i = 0; i < object.components().size(); ++i) {
    // Each component's state is asked just before its turn, so one that an earlier handler
    // disabled is passed over.
    Component& component = *object.components()[i];
    if (component.isActiveAndEnabled()) deliver(component);
  }
}

}  // namespace

// The recorder writes into contacts_ by reference and the world keeps only a raw pointer to the
// recorder, so both must stay in place while the world steps.
PhysicsWorld::PhysicsWorld(Vec2 gravity)
    : listener_(std::make_unique<ContactRecorder>(contacts_)), world_(std::make_unique<b2World>(toB2(gravity))) {
  world_->SetContactListener(listener_.get());
}

PhysicsWorld::~PhysicsWorld() = default;

Vec2 PhysicsWorld::gravity() const { return fromB2(world_->GetGravity()); }

void PhysicsWorld::setGravity(Vec2 gravity) { world_->SetGravity(toB2(gravity)); }

PhysicsWorld::Body* PhysicsWorld::find(GameObject& object) {
  auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](const Body& body) { return body.object == &object; });
  return it == bodies_.end() ? nullptr : &*it;
}

// Returns the object's entry, creating a static body at its current pose if there is none. The
// reference points into a vector and holds only until an entry is added or removed; the b2Body
// itself does not move.
PhysicsWorld::Body& PhysicsWorld::attach(GameObject& object) {
  if (Body* existing = find(object)) return *existing;
  const Transform& transform = object.transform();
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = toB2(transform.position());
  def.angle = transform.worldRotationDegrees() / degreesPerRadian;
  b2Body* body = world_->CreateBody(&def);
  return bodies_.emplace_back(Body{&object, body, nullptr, takeSpareColliderList(), transform.position(),
                                   transform.worldRotationDegrees(), 0, transform.lossyScale()});
}

void PhysicsWorld::reserve(std::size_t bodies) {
  bodies_.reserve(bodies);
  spareColliderLists_.reserve(bodies);
  // Spare lists count toward the target along with existing bodies: for 10 bodies with 4 present
  // and 1 spare, 5 lists are added.
  while (bodies_.size() + spareColliderLists_.size() < bodies) {
    std::vector<Collider2D*> list;
    list.reserve(kCollidersPerObject);
    spareColliderLists_.push_back(std::move(list));
  }
}

// Walks the whole hierarchy and counts an object once however many colliders it has. Disabled
// components count too, since they may need a body later.
std::size_t PhysicsWorld::objectsWithBodies(const Scene& scene) {
  std::size_t count = 0;
  // A lambda cannot name itself, so it receives itself as an argument in order to recurse.
  const auto visit = [&count](const GameObject& object, const auto& self) -> void {
    const bool hasBody = std::any_of(object.components().begin(), object.components().end(), [](const auto& component) {
      return dynamic_cast<const Collider2D*>(component.get()) || dynamic_cast<const Rigidbody2D*>(component.get());
    });
    if (hasBody) ++count;
    for (const GameObject* child : object.children()) self(*child, self);
  };
  for (const GameObject* root : scene.roots()) visit(*root, visit);
  return count;
}

std::vector<Collider2D*> PhysicsWorld::takeSpareColliderList() {
  std::vector<Collider2D*> list;
  if (!spareColliderLists_.empty()) {
    list = std::move(spareColliderLists_.back());
    spareColliderLists_.pop_back();
  }
  // Does nothing for a recycled list that already has this capacity; it matters when no spare was
  // left.
  list.reserve(kCollidersPerObject);
  return list;
}

void PhysicsWorld::releaseIfUnused(GameObject& object) {
  auto it = std::find_if(bodies_.begin(), bodies_.end(), [&](const Body& body) { return body.object == &object; });
  // A body lives as long as a rigidbody or at least one collider uses it.
  if (it == bodies_.end() || it->rigidbody || !it->colliders.empty()) return;
  world_->DestroyBody(it->body);
  // Objects pooled by the game switch their colliders off and on all the time: keep the list's
  // storage for the next body, so that steady play allocates nothing.
  spareColliderLists_.push_back(std::move(it->colliders));
  *it = std::move(bodies_.back());
  // The last entry has filled the gap, which avoids shifting the rest but changes the order and
  // makes pointers to either entry stale.
  bodies_.pop_back();
}

b2Body& PhysicsWorld::attachRigidbody(Rigidbody2D& rigidbody) {
  Body& body = attach(rigidbody.gameObject());
  body.rigidbody = &rigidbody;
  return *body.body;
}

void PhysicsWorld::detachRigidbody(Rigidbody2D& rigidbody) {
  Body* body = find(rigidbody.gameObject());
  // Another rigidbody may have taken over the entry, and its registration must survive.
  if (!body || body->rigidbody != &rigidbody) return;
  body->rigidbody = nullptr;
  // Colliders left on the object carry on as static, enabled shapes, as for an object that never
  // had a rigidbody.
  body->body->SetType(b2_staticBody);
  body->body->SetEnabled(true);
  releaseIfUnused(rigidbody.gameObject());
}

b2Body& PhysicsWorld::attachCollider(Collider2D& collider) {
  Body& body = attach(collider.gameObject());
  // A rebuild attaches again while still listed, so the check prevents duplicates.
  if (std::find(body.colliders.begin(), body.colliders.end(), &collider) == body.colliders.end()) {
    body.colliders.push_back(&collider);
  }
  return *body.body;
}

void PhysicsWorld::detachCollider(Collider2D& collider) {
  Body* body = find(collider.gameObject());
  if (!body) return;
  std::erase(body->colliders, &collider);
  releaseIfUnused(collider.gameObject());
}

// Box2D recomputes a body's mass from its fixtures' densities when one is added or removed, so the
// rigidbody must apply its own mass again afterwards.
void PhysicsWorld::shapesChanged(GameObject& object) {
  Body* body = find(object);
  if (body && body->rigidbody) body->rigidbody->applyMass(*body->body);
}

// Contacts are not cleared here: those of several steps add up until deliverContacts runs.
void PhysicsWorld::step(float seconds) {
  for (Body& body : bodies_) syncFromTransform(body);
  world_->Step(seconds, velocityIterations, positionIterations);
  for (Body& body : bodies_) writeBack(body);
}

void PhysicsWorld::syncFromTransform(Body& body) {
  const Transform& transform = body.object->transform();
  const std::uint64_t version = transform.placementVersion();
  // An unchanged version: the placement is the one synced, so only settings can have changed.
  const bool moved = version != body.syncedVersion;
  Transform::WorldPose pose{body.syncedPosition, body.syncedScale, body.syncedAngle};
  if (moved) {
    pose = transform.worldPose();
    body.syncedScale = pose.scale;
    body.syncedVersion = version;
  }
  // Runs even for an unmoved object, because a collider setting can change without touching the
  // transform.
  for (Collider2D* collider : body.colliders) collider->refresh(pose.scale);
  if (body.rigidbody) body.rigidbody->beforeStep(*body.body);
  const Vec2 position = pose.position;
  const float angle = pose.rotationDegrees;
  // A new version with the same position and angle, such as after a pure scale change, needs no
  // teleport; refresh has already dealt with the scale.
  if (!moved || (position == body.syncedPosition && angle == body.syncedAngle)) return;
  body.body->SetTransform(toB2(position), angle / degreesPerRadian);
  body.body->SetAwake(true);
  body.syncedPosition = position;
  body.syncedAngle = angle;
  // Must follow SetTransform, which moves the fixtures' bounding boxes to the new place that the
  // query then uses.
  if (body.body->GetType() == b2_staticBody) wakeBodiesTouching(*body.body);
}

void PhysicsWorld::wakeBodiesTouching(b2Body& body) {
  WakeOverlapping wake;
  for (b2Fixture* fixture = body.GetFixtureList(); fixture; fixture = fixture->GetNext()) {
    world_->QueryAABB(&wake, fixture->GetAABB(0));
  }
}

void PhysicsWorld::writeBack(Body& body) {
  b2Body& b = *body.body;
  // Static, disabled and sleeping bodies were not moved by the step, so their transforms are left
  // alone.
  if (b.GetType() == b2_staticBody || !b.IsEnabled() || !b.IsAwake()) return;
  if (body.rigidbody && body.rigidbody->carriedByParent) return;
  Transform& transform = body.object->transform();
  transform.setPosition(fromB2(b.GetPosition()));
  if (!b.IsFixedRotation()) {
    // The transform takes a local angle while the body has a world angle: world 50 and local 20
    // mean a parent at 30, so a body at 75 becomes local 45.
    const float parentRotation = transform.worldRotationDegrees() - transform.rotationDegrees();
    transform.setRotationDegrees(b.GetAngle() * degreesPerRadian - parentRotation);
  }
  // Read back from the transform, so that rounding in the conversions is included. Otherwise the
  // next step would take this write for a move by the game, and teleport and wake the body.
  const Transform::WorldPose pose = transform.worldPose();
  body.syncedPosition = pose.position;
  body.syncedAngle = pose.rotationDegrees;
  body.syncedScale = pose.scale;
  body.syncedVersion = transform.placementVersion();
}

void PhysicsWorld::deliverContacts() {
  // Delivery cannot add contacts (only a step does), so the list is stable while handlers run.
  for (std::size_t i = 0; i < contacts_.size(); ++i) deliver(contacts_[i]);
  contacts_.clear();
}

void PhysicsWorld::deliver(const Contact& contact) {
  Collider2D& a = *contact.a;
  Collider2D& b = *contact.b;
  GameObject& objectA = a.gameObject();
  GameObject& objectB = b.gameObject();
  // Handlers of an earlier contact may have destroyed an object or disabled a collider since the
  // step.
  if (objectA.isDestroying() || objectB.isDestroying() || !a.hasFixture() || !b.hasFixture()) return;
  if (contact.trigger) {
    sendToComponents(objectA, [&](Component& component) { component.onTriggerEnter(b); });
    sendToComponents(objectB, [&](Component& component) { component.onTriggerEnter(a); });
    return;
  }
  // Both velocities are read before any handler runs, so a handler that changes one does not alter
  // what the other side is told.
  const Vec2 velocityA = a.bodyVelocity();
  const Vec2 velocityB = b.bodyVelocity();
  // Box2D's normal points from A to B, so A gets it reversed. With A left of B the normal is (1,
  // 0), and A is pushed along (-1, 0).
  const Collision2D forA{objectB, a, b, -contact.normal, contact.point, velocityA - velocityB};
  const Collision2D forB{objectA, b, a, contact.normal, contact.point, velocityB - velocityA};
  sendToComponents(objectA, [&](Component& component) { component.onCollisionEnter(forA); });
  sendToComponents(objectB, [&](Component& component) { component.onCollisionEnter(forB); });
}

}  // namespace petrun::engine
