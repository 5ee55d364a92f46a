#pragma once

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace petrun::engine {

/// An on/off switch that flips on each click.
///
/// Responsible for the isOn value, telling its listeners when it changes, and showing its
/// `graphic` object (a check mark, a knob) only while on.
class Toggle : public Selectable {
  PETRUN_COMPONENT(Toggle)

 public:
  bool isOn() const { return isOn_; }
  /// Listeners hear about a change (not about setting the same value again).
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);
  UiEvent<bool>& onValueChanged() { return onValueChanged_; }

  /// Shown while on, hidden while off; may be null.
  void setGraphic(GameObject* graphic);


 protected:
  void onClick() override { setIsOn(!isOn_); }

 private:
  void showGraphic();

  bool isOn_ = false;
  GameObject* graphic_ = nullptr;
  UiEvent<bool> onValueChanged_;
};

}  // namespace petrun::engine
