/*
 * Shows one message at a time on a bar moved by tweens. A message that is let in sets the state
 * first, then slides the bar in and schedules the "hide" registered on waking; hiding slides it
 * out and deactivates it at the end.
 */
#include "game/menu/MesgBar.h"

#include "engine/render/Color.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace petrun::game {

namespace {
constexpr engine::Color kErrorColor{1.0f, 0.0f, 0.0f, 1.0f};
constexpr engine::Color kNoticeColor{0.5f, 0.5f, 0.5f, 1.0f};
}  // namespace

void MesgBar::awake() {
  PersistentSingleton::awake();
  if (isDuplicate()) return;
  registerInvokable("hide", [this] { hide(); });
}

void MesgBar::show(std::string_view text, bool isError) {
  if (shown_) return;
  shown_ = true;
  text_ = text;
  kind_ = isError ? Kind::Error : Kind::Notice;
  slideIn();
  if (holder != nullptr) holder->setColor(isError ? kErrorColor : kNoticeColor);
  if (txt != nullptr) txt->setText(text_);
  // An early hide() leaves its timed call pending. Without this, a message shown at 2 s after a
  // first one closed at 1 s would leave at 3 s, after only one second.
  cancelInvoke("hide");
  invoke("hide", kShowSeconds);
}

void MesgBar::hide() {
  // Cleared before the slide-out, so a new message is accepted while the bar is still leaving.
  shown_ = false;
  if (mesgBar == nullptr) return;
  engine::Tweens& tweens = engine().tweens();
  tweens.cancel(*mesgBar);
  tweens.moveLocalY(*mesgBar, kHiddenY, kSlideSeconds).setEase(engine::Ease::easeOutExpo).onComplete([this] { onHidden(); });
}

void MesgBar::slideIn() {
  if (mesgBar == nullptr) return;
  engine::Tweens& tweens = engine().tweens();
  tweens.cancel(*mesgBar);  // a slide-out still running must not deactivate the new message
  mesgBar->setActive(true);
  mesgBar->transform().setLocalPosition({0.0f, kHiddenY});
  tweens.moveLocalY(*mesgBar, 0.0f, kSlideSeconds).setEase(engine::Ease::easeOutExpo);
}

void MesgBar::onHidden() { mesgBar->setActive(false); }

}  // namespace petrun::game
