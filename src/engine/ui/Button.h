#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace petrun::engine {

/// A pressable UI button.
///
/// Responsible for calling its click listeners on each click. While pressed it is drawn a
/// little smaller and darker; while not interactable it is drawn greyed out and ignores presses.
class Button : public Selectable {
  PETRUN_COMPONENT(Button)

 public:
  UiEvent<>& onClickEvent() { return onClick_; }
  /// The same as onClickEvent().addListener, as most callers use it.
  void addListener(std::function<void()> listener) { onClick_.addListener(std::move(listener)); }
  void removeAllListeners() { onClick_.removeAllListeners(); }


 protected:
  void onClick() override { onClick_.invoke(); }

 private:
  UiEvent<> onClick_;
};

}  // namespace petrun::engine
