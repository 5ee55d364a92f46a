#pragma once

#include "engine/core/PersistentSingleton.h"

namespace petrun::game {

/// The busy indicator shown while web requests run.
///
/// Responsible for one shared indicator: every request that wants it calls show(), and the first
/// reply, error or completion that arrives calls hide(), so overlapping requests share it. It
/// starts hidden and keeps its first instance for the whole app run.
class WaitingLoader final : public engine::PersistentSingleton<WaitingLoader> {
 public:
  PETRUN_COMPONENT(WaitingLoader)

  void show() { shown_ = true; }
  void hide() { shown_ = false; }
  bool isShown() const { return shown_; }

 private:
  bool shown_ = false;
};

}  // namespace petrun::game
