/*
 * Computes world placement on demand by recursing up to the root and combining poses on the way
 * back down; no world value is stored. Setters change local values and call touch, so a reader can
 * compare versions instead of poses.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace petrun::engine {

namespace {
// A zero scale cannot be inverted, so that axis maps to local 0 instead of infinity.
float safeInverse(float value) { return value == 0.0f ? 0.0f : 1.0f / value; }
}  // namespace

const Transform* Transform::parentTransform() const {
  const GameObject* parent = owner_.parent();
  return parent ? &parent->transform() : nullptr;
}

Transform::WorldPose Transform::worldPose() const {
  const Transform* parent = parentTransform();
  if (!parent) return {localPosition_, localScale_, rotationDegrees_};
  const WorldPose above = parent->worldPose();
  // Scale, then rotate, then move: local (1, 0) under a parent at (10, 0) with scale 2 and 90
  // degrees becomes (2, 0), (0, 2) and finally (10, 2).
  return {above.position + localPosition_.scaledBy(above.scale).rotated(above.rotationDegrees),
          above.scale.scaledBy(localScale_), above.rotationDegrees + rotationDegrees_};
}

Vec2 Transform::position() const { return worldPose().position; }

void Transform::setPosition(Vec2 worldPosition) {
  const Transform* parent = parentTransform();
  setLocalPosition(parent ? parent->inverseTransformPoint(worldPosition) : worldPosition);
}

void Transform::touch() {
  ++version_;
  // The children's world placement depends on this one, so their versions must grow too.
  for (GameObject* child : owner_.children()) child->transform().touch();
}

Vec2 Transform::lossyScale() const {
  const Transform* parent = parentTransform();
  return parent ? parent->lossyScale().scaledBy(localScale_) : localScale_;
}

float Transform::worldRotationDegrees() const {
  const Transform* parent = parentTransform();
  return parent ? parent->worldRotationDegrees() + rotationDegrees_ : rotationDegrees_;
}

Vec2 Transform::transformPoint(Vec2 local) const {
  const WorldPose pose = worldPose();
  return pose.position + local.scaledBy(pose.scale).rotated(pose.rotationDegrees);
}

Vec2 Transform::inverseTransformPoint(Vec2 world) const {
  const WorldPose pose = worldPose();
  // Undoes transformPoint in reverse order: for a pose at (10, 0) with scale 2 and 90 degrees,
  // (10, 2) becomes (0, 2), (2, 0) and then (1, 0).
  return (world - pose.position).rotated(-pose.rotationDegrees).scaledBy({safeInverse(pose.scale.x), safeInverse(pose.scale.y)});
}

}  // namespace petrun::engine
