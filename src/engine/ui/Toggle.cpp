/*
 * Updates the graphic before listeners hear of a change, so a listener already sees the new value
 * and a matching graphic.
 */
#include "engine/ui/Toggle.h"

namespace petrun::engine {

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  setIsOnWithoutNotify(on);
  onValueChanged_.invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showGraphic();
}

void Toggle::setGraphic(GameObject* graphic) {
  graphic_ = graphic;
  showGraphic();
}

void Toggle::showGraphic() {
  if (graphic_ != nullptr) graphic_->setActive(isOn_);
}

}  // namespace petrun::engine
