#pragma once

#include "engine/core/Component.h"

namespace petrun::game {

/// The "no" shake of an input or a button: jumps 30 units right and springs back.
///
/// Responsible for remembering the object's resting x (its local x when it woke) so repeated
/// shakes never drift, and for the motion: at once to rest + 30, then back to rest over 0.7 s
/// with an elastic ease-out (scaled time).
class Shake final : public engine::Component {
  PETRUN_COMPONENT(Shake)

 public:
  static constexpr float kDistance = 30.0f;
  static constexpr float kSeconds = 0.7f;

  void awake() override;
  void play();
  float restX() const { return restX_; }

 private:
  float restX_ = 0.0f;
};

/// Shakes `object` when it carries a Shake; does nothing otherwise (or for null).
void shake(engine::GameObject* object);

}  // namespace petrun::game
