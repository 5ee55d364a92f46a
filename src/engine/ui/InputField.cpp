/*
 * Holds a field's text and keeps its label, placeholder and caret in step. setText, typeText and
 * backspace all finish in changed() when the text differs, which updates the display before
 * telling listeners. Typing, backspace and submit need focus; setText does not.
 */
#include "engine/ui/InputField.h"

#include <cmath>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace petrun::engine {
namespace {

constexpr float kCaretBlinkSeconds = 0.5f;

bool asciiLetterOrDigit(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'); }

}  // namespace

bool InputField::accepts(ContentType type, char32_t c) {
  switch (type) {
    case ContentType::Digits:
      return c >= U'0' && c <= U'9';
    case ContentType::EmailAddress:
      return asciiLetterOrDigit(c) || std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.@").find(c) != std::u32string_view::npos;
    case ContentType::Standard:
      break;
  }
  // Shuts out control characters, DEL and the Unicode replacement character.
  return c >= 0x20 && c != 0x7F && c != U'\uFFFD';
}

void InputField::setText(std::string text) {
  if (maxLength_ > 0) text.resize(utf8::prefixBytes(text, maxLength_));
  if (text == text_) return;
  text_ = std::move(text);
  changed();
}

void InputField::setMaxLength(int characters) {
  maxLength_ = characters;
  // Applies the new limit to the present text; listeners hear of it only if something was cut.
  setText(text_);
}

void InputField::setTextComponent(Text* label) {
  label_ = label;
  if (label_ != nullptr) label_->setKeepEndVisible(true);
  showText();
}

void InputField::setPlaceholder(Text* placeholder) {
  placeholder_ = placeholder;
  showText();
}

void InputField::focus() {
  if (focused_ || !acceptsPointer()) return;
  focused_ = true;
  restartCaret();
}

void InputField::unfocus() {
  if (!focused_) return;
  // Cleared before the listeners run, so a listener calling unfocus() again returns at once.
  focused_ = false;
  if (label_ != nullptr) label_->setCaretVisible(false);
  onEndEdit_.invoke(text_);
}

void InputField::submit() {
  if (!focused_) return;
  // The text is copied: a listener may change the field (empty it, close its panel).
  const std::string submitted = text_;
  onSubmit_.invoke(submitted);
  // Runs after the submit listeners, so onEndEdit hears any text they have set.
  unfocus();
}

void InputField::typeText(std::string_view typed) {
  if (!focused_) return;
  const std::string before = text_;
  // Rejected characters use no room: with 2 places left in a Digits field, "1a23" adds "12" and
  // stops.
  int room = maxLength_ > 0 ? maxLength_ - length() : 1 << 30;
  for (std::size_t i = 0; i < typed.size() && room > 0;) {
    const auto [character, bytes] = utf8::decode(typed, i);
    if (accepts(contentType_, character)) {
      text_.append(typed.substr(i, bytes));
      --room;
    }
    i += bytes;
  }
  // One event covers the whole batch, and none is sent if every character was refused.
  if (text_ != before) changed();
}

void InputField::backspace() {
  if (!focused_ || text_.empty()) return;
  // Cuts at the start of the last character, so a multi-byte one goes whole.
  text_.resize(utf8::lastCharacterStart(text_));
  changed();
}

void InputField::update() {
  if (!focused_ || label_ == nullptr) return;
  caretClock_ += time().unscaledDeltaTime();
  // The cycle lasts one second: lit at 0.3, dark at 0.7, lit again at 1.2.
  const bool on = std::fmod(caretClock_, 2.0f * kCaretBlinkSeconds) < kCaretBlinkSeconds;
  label_->setCaretVisible(on);
}

// Deactivation (a closed panel, a scene being unloaded) ends the editing silently: listeners
// must not run while the objects around them are going away.
void InputField::onDisable() {
  Selectable::onDisable();
  focused_ = false;
  if (label_ != nullptr) label_->setCaretVisible(false);
}

void InputField::restartCaret() {
  // Starting the cycle anew keeps the caret lit right after each edit.
  caretClock_ = 0.0f;
  if (focused_ && label_ != nullptr) label_->setCaretVisible(true);
}

void InputField::changed() {
  restartCaret();
  showText();
  onValueChanged_.invoke(text_);
}

void InputField::showText() {
  if (label_ != nullptr) label_->setText(text_);
  if (placeholder_ != nullptr) placeholder_->gameObject().setActive(text_.empty());
}

int InputField::length() const { return utf8::length(text_); }

}  // namespace petrun::engine
