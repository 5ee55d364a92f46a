#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/PersistentSingleton.h"

namespace petrun::engine {
class GameObject;
class Image;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// The message bar that tells the player something: an error (red) or a notice (grey).
///
/// Responsible for which message is on show and for how long: a message stays 3 s (scaled time),
/// and while one is on show further messages are ignored, so the first keeps its full time. The
/// bar slides in from above the top edge and back out, 1 s each way. It starts hidden and keeps
/// its first instance for the whole app run. The drawing references are set by the builder; a
/// bar without them keeps only its state.
class MesgBar final : public engine::PersistentSingleton<MesgBar> {
 public:
  PETRUN_COMPONENT(MesgBar)

  enum class Kind { Notice, Error };
  /// Seconds a message stays before the bar leaves.
  static constexpr float kShowSeconds = 3.0f;
  /// Seconds the bar takes to slide in or out.
  static constexpr float kSlideSeconds = 1.0f;
  /// Local y (reference units) of the bar while hidden; 0 is its place on screen.
  static constexpr float kHiddenY = 200.0f;

  void awake() override;
  void show(std::string_view text, bool isError);
  /// Ends the message now and slides the bar out; it deactivates once out of sight.
  void hide();

  bool isShown() const { return shown_; }
  const std::string& text() const { return text_; }
  Kind kind() const { return kind_; }

  /// The sliding bar (inactive while hidden), its text and its background.
  engine::GameObject* mesgBar = nullptr;
  engine::Text* txt = nullptr;
  engine::Image* holder = nullptr;
  /// The subscriptions that show the web pipeline's error texts, refused purchases and a data
  /// folder that cannot keep progress, set by the builder; they end with the bar.
  engine::Connection serviceErrorLink, refusalLink, storageLink;
  /// The subscription that shows what the session tells the player, set by the builder.
  engine::Connection sessionProblemLink;

 private:
  void slideIn();
  void onHidden();

  bool shown_ = false;
  std::string text_;
  Kind kind_ = Kind::Notice;
};

}  // namespace petrun::game
