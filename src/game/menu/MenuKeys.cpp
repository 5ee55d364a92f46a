/*
 * Turns an Escape press into a press of the topmost pop-up's close button, or into opening or
 * closing the quit question.
 */
#include "game/menu/MenuKeys.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"

namespace petrun::game {

void MenuKeys::update() {
  if (engine().input().keyPressed("Escape")) escape();
}

void MenuKeys::escape() {
  engine::GameObject* open = nullptr;
  for (engine::GameObject* child : gameObject().children()) {
    if (child->activeSelf() && child->findChild("Window") != nullptr) open = child;  // the last is drawn on top
  }
  if (open != nullptr && open == quitQuestion) {
    quitQuestion->setActive(false);
    return;
  }
  if (open != nullptr) {
    engine::GameObject* closeObject = open->findChild("Window/CloseButton");
    engine::Button* close = closeObject != nullptr ? closeObject->getComponent<engine::Button>() : nullptr;
    if (close != nullptr) {
      // A close button that takes no press at this moment still uses up the Escape, so the quit
      // question does not open over a pop-up that can be closed.
      if (close->acceptsPointer()) close->click();
      return;
    }
  }
  if (quitQuestion != nullptr) quitQuestion->setActive(true);
}

}  // namespace petrun::game
