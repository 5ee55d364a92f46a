#pragma once

#include <string_view>

#include "engine/core/Component.h"

namespace petrun::game {

class LevelBoard;

/// An invisible zone the hero runs through.
///
/// Responsible for what its kind says when the hero enters it: a normal trigger raises the speed,
/// a change trigger switches to the next environment, a fast trigger does nothing.
/// The builder also gives the zone its kind's tag (`tagOf`), so scripts and the scene tree show it.
class CollitionSpeedTrigger final : public engine::Component {
  PETRUN_COMPONENT(CollitionSpeedTrigger)

 public:
  enum class Kind { Normal, Change, Fast };

  Kind kind = Kind::Fast;
  LevelBoard* levelBoard = nullptr;

  static std::string_view tagOf(Kind kind);
  void onTriggerEnter(engine::Collider2D& other) override;
};

}  // namespace petrun::game
