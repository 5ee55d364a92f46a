#pragma once

#include "engine/core/Component.h"

namespace petrun::game {

class LevelBoard;

/// An invisible zone the hero runs through; its own tag says what it does: "collitionNormalTrigger"
/// raises the speed, "collitionChangeTrigger" switches to the next environment, anything else
/// (also "collitionFastTrigger") does nothing.
class CollitionSpeedTrigger final : public engine::Component {
  PETRUN_COMPONENT(CollitionSpeedTrigger)

 public:
  LevelBoard* levelBoard = nullptr;

  void onTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace petrun::game
