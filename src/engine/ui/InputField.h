#pragma once

#include <string>
#include <string_view>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace petrun::engine {

class Text;

/// A one-line text entry box.
///
/// Responsible for editing: a press focuses it, typed text (from the platform's text input)
/// is appended at the end when the content type allows each character and the maximum length
/// leaves room, Backspace removes the last character, Return submits the text and ends the
/// editing. While focused
/// it shows a caret that blinks every half second of real time (it blinks on a paused game too);
/// while empty it shows its placeholder instead of its text label. Its content is clipped to its
/// rectangle, and a text too long for it shows its end.
class InputField : public Selectable {
  PETRUN_COMPONENT(InputField)

 public:
  enum class ContentType {
    Standard,      ///< any printable text
    EmailAddress,  ///< letters, digits and the characters an e-mail address may hold; no spaces
    Digits,        ///< 0-9 only (one-time codes)
  };

  const std::string& text() const { return text_; }
  /// Replaces the text (cut to the maximum length; not filtered by the content type).
  void setText(std::string text);
  ContentType contentType() const { return contentType_; }
  void setContentType(ContentType type) { contentType_ = type; }
  /// Characters (not bytes); 0 means no limit.
  int maxLength() const { return maxLength_; }
  void setMaxLength(int characters);

  /// The label that shows the text and the one shown while the text is empty; children of
  /// this object, either may be null.
  void setTextComponent(Text* label);
  void setPlaceholder(Text* placeholder);
  Text* textComponent() const { return label_; }

  bool focused() const { return focused_; }
  void focus();
  /// Ends the editing; onEndEdit hears the final text.
  void unfocus();
  /// Return (or Enter) while focused: onSubmit hears the text, then the editing ends.
  void submit();

  /// Typed text as the platform reports it (UTF-8, possibly several characters).
  void typeText(std::string_view utf8);
  void backspace();

  /// Every change of the text.
  UiEvent<const std::string&>& onValueChanged() { return onValueChanged_; }
  /// The end of an editing session (Return, a press elsewhere, unfocus()); deactivation ends it
  /// without this event.
  UiEvent<const std::string&>& onEndEdit() { return onEndEdit_; }
  /// Return pressed while editing: the player asks for the text to be sent (a form's main button).
  UiEvent<const std::string&>& onSubmit() { return onSubmit_; }

  /// Whether one character (a Unicode code point) may be typed into a field of this type.
  static bool accepts(ContentType type, char32_t character);

  void update() override;
  void onDisable() override;

 protected:
  void onClick() override {}

 private:
  void changed();
  void restartCaret();
  void showText();
  int length() const;

  std::string text_;
  ContentType contentType_ = ContentType::Standard;
  int maxLength_ = 0;
  Text* label_ = nullptr;
  Text* placeholder_ = nullptr;
  bool focused_ = false;
  float caretClock_ = 0.0f;
  UiEvent<const std::string&> onValueChanged_;
  UiEvent<const std::string&> onEndEdit_;
  UiEvent<const std::string&> onSubmit_;
};

}  // namespace petrun::engine
