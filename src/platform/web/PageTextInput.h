#pragma once

namespace petrun::engine {
class UiEventSystem;
}

namespace petrun::platform {

/// Typing on a phone: its on-screen keyboard opens only for a text field of the page itself.
///
/// Responsible for keeping a hidden text field of the page (page/runtime.js) focused while the
/// game edits one of its input fields, so a touch device shows its keyboard, and for handing what
/// is typed there to the UI as typed text and editing keys. The page focuses its field inside the
/// touch that lands on a game input field (asked through inputFieldAt), since some browsers open
/// the keyboard only then; update() hides the keyboard once the game ends the editing. One at a
/// time, on the main thread; the UI must outlive it.
class PageTextInput {
 public:
  explicit PageTextInput(engine::UiEventSystem& ui);
  ~PageTextInput();
  PageTextInput(const PageTextInput&) = delete;
  PageTextInput& operator=(const PageTextInput&) = delete;

  /// Once per frame, after the UI routed the pointer: tells the page whether the game edits a field.
  void update();

  // Called by the page through the exported functions.
  bool inputFieldAt(float x, float y);
  void typed(const char* utf8);
  void key(const char* name);

 private:
  engine::UiEventSystem& ui_;
  bool editing_ = false;
};

}  // namespace petrun::platform
