#pragma once

#include "engine/physics/Collider2D.h"

namespace petrun::engine {

/// An axis-aligned (in its object's space) box collider.
///
/// Responsible for the box shape: `size` in local units, scaled by the object's lossy scale,
/// centred on the object's position plus `offset`.
class BoxCollider2D : public Collider2D {
  PETRUN_COMPONENT(BoxCollider2D)
 public:
  /// Width and height in local units.
  Vec2 size = Vec2::one();

 protected:
  b2Fixture* createFixture(b2Body& body, Vec2 scale) override;
  bool shapeChanged() const override { return size != builtSize_; }
  void rememberShape() override { builtSize_ = size; }

 private:
  Vec2 builtSize_;
};

}  // namespace petrun::engine
