#pragma once

#include <cstddef>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace petrun::engine {
class Text;
}

namespace petrun::game {

/// A quiet line of the main menu about the signed-in player's changes that have not reached the
/// service yet.
///
/// Responsible for saying how many wait ("2 changes waiting to reach your account") while any
/// do, and for `kLandedSeconds` after the last of them landed that they have ("All changes
/// saved to your account"); a change the service refused ends the wait without that line (the
/// message bar tells of refused purchases). Hidden when nothing waits. It follows the journal
/// and the courier; the text is set by the builder.
class PendingChangesNote final : public engine::Component {
  PETRUN_COMPONENT(PendingChangesNote)

 public:
  static constexpr float kLandedSeconds = 4.0f;
  static constexpr const char* kLanded = "All changes saved to your account";

  void awake() override;
  void start() override;
  void update() override;

  /// Shows what waits now.
  void refresh();
  /// The line for `count` waiting changes.
  static std::string waitingText(std::size_t count);

  engine::Text* text = nullptr;

 private:
  void show(const std::string& line);

  bool waited_ = false;
  bool refusedSince_ = false;
  float landedLeft_ = -1.0f;  ///< unscaled seconds the landed line still shows; below 0 when it does not
  engine::Connection journalChanged_, refused_;
};

}  // namespace petrun::game
