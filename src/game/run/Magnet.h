#pragma once

#include "engine/core/Component.h"

namespace petrun::game {

class Coin;

/// The magnet power-up's wide zone around the hero, active only while the power-up runs.
///
/// Responsible for pulling every coin it touches to the camera and counting it.
class Magnet final : public engine::Component {
  PETRUN_COMPONENT(Magnet)

 public:
  void onTriggerEnter(engine::Collider2D& other) override;
  void onCoinArrived(Coin& coin);
};

}  // namespace petrun::game
