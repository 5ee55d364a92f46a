#pragma once

#include "engine/core/Component.h"

namespace petrun::engine {

/// The common part of UI controls that the pointer presses: buttons, toggles, input fields.
///
/// Responsible for the interactable switch and the pressed state. A click is a press and a
/// release on the same control; the UI event system sets and clears the pressed state and
/// calls click(). A control that is disabled or deactivated loses its pressed state, so a
/// release after it comes back does not click.
class Selectable : public Component {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) pressed_ = false;
  }
  /// Can take presses now: interactable, enabled and on an active object.
  bool acceptsPointer() const { return interactable_ && isActiveAndEnabled(); }

  /// Pressable through an overlay drawn over it (a panel's close button under a busy layer).
  bool reachableUnderOverlays() const { return reachableUnderOverlays_; }
  void setReachableUnderOverlays(bool reachable) { reachableUnderOverlays_ = reachable; }

  bool pressed() const { return pressed_; }
  void press() { pressed_ = true; }
  /// Ends the press without a click (released elsewhere, or turned into a scroll drag).
  void cancelPress() { pressed_ = false; }
  /// A completed click: the press ends and the control acts.
  void click() {
    pressed_ = false;
    onClick();
  }

  void onDisable() override { pressed_ = false; }

 protected:
  virtual void onClick() = 0;

 private:
  bool interactable_ = true;
  bool reachableUnderOverlays_ = false;
  bool pressed_ = false;
};

}  // namespace petrun::engine
