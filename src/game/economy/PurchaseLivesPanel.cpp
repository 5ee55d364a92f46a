/*
 * Shows the lives count, the offers' looks and the wait for the next free life, kept current by
 * profile changes and a repeating timer. Both opening and a profile change run updateUI, which
 * ends in restartCountdown; that stops the timer at full lives, or shows the time at once and
 * makes sure the timer runs. Each tick reads the time left afresh instead of subtracting a second,
 * and stops the timer at zero.
 */
#include "game/economy/PurchaseLivesPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/economy/LivesItem.h"
#include "game/menu/PopIn.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {
constexpr engine::Vec2 kOpenScale{0.8f, 0.8f};
}

void PurchaseLivesPanel::awake() {
  // Must match the name given to invokeRepeating, isInvoking and cancelInvoke.
  registerInvokable("tick", [this] { tick(); });
  profileChanged_ = GameDataManager::profileChanged().connect([this] {
    if (isActiveAndEnabled()) updateUI();
  });
}

void PurchaseLivesPanel::start() {
  if (CloseBtn != nullptr) CloseBtn->addListener([this] { OnCloseBtnClicked(); });
  restartCountdown();
}

void PurchaseLivesPanel::onEnable() {
  updateUI();
  popIn(gameObject(), kOpenScale);
}

void PurchaseLivesPanel::onDestroy() { cancelInvoke(); }

void PurchaseLivesPanel::updateUI() {
  if (LifeText != nullptr) LifeText->setText(std::to_string(LifeCountdown::shownLives()));
  for (LivesItem* offer : buttonArray) offer->checkLivesPool();
  // After the first showing the lives may have changed (a purchase): the countdown follows.
  if (isActiveAndEnabled()) restartCountdown();
}

void PurchaseLivesPanel::OnCloseBtnClicked() { gameObject().setActive(false); }

void PurchaseLivesPanel::restartCountdown() {
  // Without an email the caption and timer text stay as they are and no timer starts.
  if (GameDataManager::GetEmail().empty()) return;
  const bool full = LifeCountdown::shownLives() == LifeCountdown::kMaxLives;
  if (NextLifeCaption != nullptr) NextLifeCaption->setActive(!full);
  if (full) {
    cancelInvoke("tick");
    if (TimerText != nullptr) TimerText->setText("Full ");
  } else {
    showCountdown();
    // updateUI can come here while the timer runs, and a running timer is left alone.
    if (!isInvoking("tick")) invokeRepeating("tick", kTickSeconds, kTickSeconds);
  }
}

void PurchaseLivesPanel::showCountdown() {
  left = LifeCountdown::untilNextLife();
  if (TimerText != nullptr) TimerText->setText(left.longText());
}

void PurchaseLivesPanel::tick() {
  showCountdown();
  if (!left.zero()) return;
  cancelInvoke("tick");
  if (TimerText != nullptr) TimerText->setText(LifeCountdown::shownLives() == LifeCountdown::kMaxLives ? "Full" : "-");
}

}  // namespace petrun::game
