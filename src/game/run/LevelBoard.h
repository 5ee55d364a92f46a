#pragma once

#include "engine/core/Component.h"

namespace petrun::engine {
class GameObject;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// The level sign.
///
/// Responsible for showing "Level N" and a picture of the theme the run has entered.
class LevelBoard final : public engine::Component {
  PETRUN_COMPONENT(LevelBoard)

 public:
  engine::Text* txt = nullptr;
  engine::GameObject* snow = nullptr;
  engine::GameObject* factory = nullptr;
  engine::GameObject* wood = nullptr;
  engine::GameObject* space = nullptr;

  /// Called after the environment counter was raised.
  void updateBoard();
};

}  // namespace petrun::game
