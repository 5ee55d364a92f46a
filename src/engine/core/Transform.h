#pragma once

#include <cstdint>

#include "engine/core/Vec2.h"

namespace petrun::engine {

class GameObject;

/// The placement of one GameObject relative to its parent.
///
/// Responsible for the local position, scale and z rotation, and for converting between local and
/// world placement through the parent chain (world = parent position + parent rotation applied to
/// the parent's lossy scale times the local position). World values are computed on request, so a
/// moved parent moves its children at once. Units are world units (metres) and degrees.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Vec2 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec2 position) {
    localPosition_ = position;
    touch();
  }
  /// World position.
  Vec2 position() const;
  void setPosition(Vec2 worldPosition);
  /// Moves by a world-space offset.
  void translate(Vec2 offset) { setPosition(position() + offset); }

  Vec2 localScale() const { return localScale_; }
  void setLocalScale(Vec2 scale) {
    localScale_ = scale;
    touch();
  }
  /// The product of the local scales up the parent chain (rotation is not taken into account).
  Vec2 lossyScale() const;

  /// Local z rotation, counter-clockwise degrees.
  float rotationDegrees() const { return rotationDegrees_; }
  void setRotationDegrees(float degrees) {
    rotationDegrees_ = degrees;
    touch();
  }
  /// The sum of the z rotations up the parent chain.
  float worldRotationDegrees() const;

  /// World position, lossy scale and rotation, computed in one walk up the parents.
  struct WorldPose {
    Vec2 position;
    Vec2 scale;
    float rotationDegrees;
  };
  WorldPose worldPose() const;

  /// World position of a point given in this transform's local space.
  Vec2 transformPoint(Vec2 local) const;
  /// Local-space position of a world point.
  Vec2 inverseTransformPoint(Vec2 world) const;

  GameObject& gameObject() const { return owner_; }

  /// Grows whenever the world placement may have changed: a setter of this transform or of a
  /// parent ran, or the object changed parent. An equal value means an unchanged placement.
  std::uint64_t placementVersion() const { return version_; }
  /// Marks this transform and every child's as changed (a setter, a new parent); costs a walk of
  /// the object's subtree.
  void touch();

 private:
  const Transform* parentTransform() const;

  GameObject& owner_;
  Vec2 localPosition_;
  Vec2 localScale_ = Vec2::one();
  float rotationDegrees_ = 0.0f;
  std::uint64_t version_ = 0;
};

}  // namespace petrun::engine
