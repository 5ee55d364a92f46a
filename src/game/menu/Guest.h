#pragma once

#include "engine/core/Component.h"

namespace petrun::game {

/// The login panel's guest choice: play without an account.
///
/// Responsible for marking the app run as a guest's and handing the menu over to its guest
/// view (no practice button, no lives, the name "Guest"). A guest's runs are practice runs.
class Guest final : public engine::Component {
  PETRUN_COMPONENT(Guest)

 public:
  void GuestLogin();
};

}  // namespace petrun::game
