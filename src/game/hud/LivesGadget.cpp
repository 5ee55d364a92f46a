#include "game/hud/LivesGadget.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/net/ProfileSync.h"
#include "game/state/GameDataManager.h"
#include "game/state/ServerClock.h"

namespace petrun::game {

namespace {

constexpr const char* kTick = "tickCountdown";

bool signedIn() { return !GameDataManager::GetEmail().empty(); }

}  // namespace

std::string LivesGadget::clockText(int hours, int minutes, int seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", hours, minutes, seconds);
  return buffer;
}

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
  const int32_t lives = GameDataManager::GetLives();
  if (CountText) CountText->setText(std::to_string(lives));
  if (!signedIn()) return;
  if (lives >= kMaxLives) {
    cancelInvoke(kTick);
    if (TimerText) TimerText->setText("Full ");
    return;
  }
  if (!isInvoking(kTick)) invokeRepeating(kTick, 1.0f, 1.0f);
}

void LivesGadget::tickCountdown() {
  const double left = ServerClock::instance().SecondsUntil(static_cast<double>(GameDataManager::GetNextLifeTime()));
  numOfSecs = static_cast<int>(std::max(0.0, left));
  hr = (numOfSecs / 3600) % 24;
  min = (numOfSecs / 60) % 60;
  sec = numOfSecs % 60;
  if (TimerText) TimerText->setText(clockText(hr, min, sec));
  if (hr == 0 && min == 0 && sec == 0) {
    cancelInvoke(kTick);
    ProfileSync::FetchPlayerData();
  }
}

}  // namespace petrun::game
