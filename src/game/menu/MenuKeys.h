#pragma once

#include "engine/core/Component.h"

namespace petrun::engine {
class GameObject;
}

namespace petrun::game {

/// The main menu's Escape key, as a desktop player expects it.
///
/// Responsible for closing the topmost open pop-up of the menu canvas (its object, the children
/// of the canvas that hold a "Window") through its "Window/CloseButton", as a press on it would;
/// and, when no pop-up is open or the open one has no close control (the sign-in and name panels),
/// for opening `quitQuestion`, which a further Escape closes again. Without a quit question (a
/// build that cannot quit) such an Escape does nothing. Lives on the menu canvas; the builder
/// sets `quitQuestion`.
class MenuKeys final : public engine::Component {
  PETRUN_COMPONENT(MenuKeys)
 public:
  void update() override;

  engine::GameObject* quitQuestion = nullptr;

 private:
  void escape();
};

}  // namespace petrun::game
