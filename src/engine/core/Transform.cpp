#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

namespace petrun::engine {

namespace {
float safeInverse(float value) { return value == 0.0f ? 0.0f : 1.0f / value; }
}  // namespace

const Transform* Transform::parentTransform() const {
  const GameObject* parent = owner_.parent();
  return parent ? &parent->transform() : nullptr;
}

Vec2 Transform::position() const {
  const Transform* parent = parentTransform();
  return parent ? parent->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec2 worldPosition) {
  const Transform* parent = parentTransform();
  localPosition_ = parent ? parent->inverseTransformPoint(worldPosition) : worldPosition;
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
  return position() + local.scaledBy(lossyScale()).rotated(worldRotationDegrees());
}

Vec2 Transform::inverseTransformPoint(Vec2 world) const {
  const Vec2 scale = lossyScale();
  return (world - position()).rotated(-worldRotationDegrees()).scaledBy({safeInverse(scale.x), safeInverse(scale.y)});
}

}  // namespace petrun::engine
