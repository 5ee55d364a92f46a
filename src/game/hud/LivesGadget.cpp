#include "game/hud/LivesGadget.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/net/ProfileSync.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

namespace {

constexpr const char* kTick = "tickCountdown";

bool signedIn() { return !GameDataManager::GetEmail().empty(); }

}  // namespace

void LivesGadget::awake() {
  SceneSingleton::awake();
  registerInvokable(kTick, [this] { tickCountdown(); });
  profileChanged_ = GameDataManager::profileChanged().connect([this] { updateUI(); });
}

void LivesGadget::start() {
  checkVisibility();
  updateUI();
}

void LivesGadget::checkVisibility() {
  gameObject().setActive(signedIn() && !GameDataManager::isGuest && !(hideInPractice && GameDataManager::isPractice));
}

void LivesGadget::updateUI() {
  const int32_t lives = LifeCountdown::shownLives();
  if (CountText) CountText->setText(std::to_string(lives));
  if (!signedIn()) return;
  if (lives == LifeCountdown::kMaxLives) {
    cancelInvoke(kTick);
    if (TimerText) TimerText->setText("Full ");
    return;
  }
  // The time shows with the count it belongs to; the first tick may fetch a second later.
  showCountdown();
  if (!isInvoking(kTick)) invokeRepeating(kTick, 1.0f, 1.0f);
}

void LivesGadget::showCountdown() {
  left = LifeCountdown::untilNextLife();
  if (TimerText) TimerText->setText(left.clockText());
}

void LivesGadget::tickCountdown() {
  showCountdown();
  if (!left.zero()) return;
  // The life is due: the profile brings it and the next time. A service that keeps naming a past
  // time (a clock far ahead, lives out of range) is asked again no sooner than kRefetchSeconds.
  const double now = time().realClock();
  const auto& last = GameDataManager::livesFetchedAt;
  if (last && now - *last < kRefetchSeconds) return;
  GameDataManager::livesFetchedAt = now;
  ProfileSync::FetchPlayerData();
}

}  // namespace petrun::game
