/*
 * Follows the journal of unsent changes and keeps one line of text in step with it. Every journal
 * change leads to refresh(), which shows the waiting count, or starts the landed line when a wait
 * has just ended without a refusal; update() then counts that line down and hides it.
 */
#include "game/menu/PendingChangesNote.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/net/JournalCourier.h"
#include "game/state/GameDataManager.h"

namespace petrun::game {

void PendingChangesNote::awake() {
  journalChanged_ = GameDataManager::journal().changed().connect([this] { refresh(); });
  if (JournalCourier* courier = JournalCourier::instance()) {
    refused_ = courier->refused().connect([this](const JournalEntry&, const std::string&) { refusedSince_ = true; });
  }
}

void PendingChangesNote::start() { refresh(); }

std::string PendingChangesNote::waitingText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " change" : " changes") + " waiting to reach your account";
}

void PendingChangesNote::refresh() {
  const std::size_t waiting =
      GameDataManager::isGuest ? 0 : GameDataManager::journal().pendingFor(GameDataManager::GetEmail()).size();
  if (waiting > 0) {
    // A refusal counts only against the wait it fell in, so a new wait starts without it.
    if (!waited_) refusedSince_ = false;
    waited_ = true;
    landedLeft_ = -1.0f;
    show(waitingText(waiting));
    return;
  }
  if (waited_ && !refusedSince_) {
    landedLeft_ = kLandedSeconds;
    show(kLanded);
  } else if (landedLeft_ < 0.0f) {
    // A refresh with nothing waiting leaves a landed line that is still counting down alone.
    show("");
  }
  waited_ = false;
}

void PendingChangesNote::update() {
  if (landedLeft_ < 0.0f) return;
  landedLeft_ -= time().unscaledDeltaTime();
  if (landedLeft_ < 0.0f) show("");
}

void PendingChangesNote::show(const std::string& line) {
  if (text == nullptr) return;
  text->setText(line);
  text->gameObject().setActive(!line.empty());
}

}  // namespace petrun::game
