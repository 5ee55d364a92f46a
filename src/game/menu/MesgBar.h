#pragma once

#include <string>
#include <string_view>

#include "engine/core/PersistentSingleton.h"

namespace petrun::game {

/// The message bar that tells the player something: an error (red) or a notice (grey).
///
/// Responsible for which message is on show and for how long: a message stays 3 s (scaled time),
/// and while one is on show further messages are ignored, so the first keeps its full time. It
/// starts hidden and keeps its first instance for the whole app run.
class MesgBar final : public engine::PersistentSingleton<MesgBar> {
 public:
  PETRUN_COMPONENT(MesgBar)

  enum class Kind { Notice, Error };
  /// Seconds a message stays before the bar leaves.
  static constexpr float kShowSeconds = 3.0f;

  void awake() override;
  void show(std::string_view text, bool isError);
  void hide() { shown_ = false; }

  bool isShown() const { return shown_; }
  const std::string& text() const { return text_; }
  Kind kind() const { return kind_; }

 private:
  bool shown_ = false;
  std::string text_;
  Kind kind_ = Kind::Notice;
};

}  // namespace petrun::game
