/*
 * Runs the results panel, from the run's figures to the ways out of the scene. onEnable fills in
 * the figures, journals the result and then starts the session check, in that order, and the first
 * update picks the card, using the earlier best that onEnable kept. The save note is worked out
 * again on journal changes and the courier's attempts. Restart, quit and a rejected session clear
 * the run's power-ups before loading another scene.
 */
#include "game/hud/GameOver.h"

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/hud/GameplayUIManager.h"
#include "game/hud/RunSubmission.h"
#include "game/menu/BrowserPage.h"
#include "game/net/JournalCourier.h"
#include "game/net/ProfileSync.h"
#include "game/net/Session.h"
#include "game/run/GameplayManager.h"
#include "game/run/PlatformManager.h"
#include "game/run/RunPowerUps.h"
#include "game/state/GameDataManager.h"
#include "game/state/MilesText.h"

namespace petrun::game {

namespace {

constexpr int kOpenSound = 16;
constexpr int kLeaveSound = 17;
constexpr int kNewScoreSound = 24;

void playSlot(int slot) {
  if (auto* sound = SoundManager::instance()) sound->play(slot, false, true);
}

void show(engine::GameObject* object, bool on) {
  if (object) object->setActive(on);
}

void setText(engine::Text* text, const std::string& value) {
  if (text) text->setText(value);
}

// A player without an email counts as a guest even when the flag is not set.
bool isGuest() { return GameDataManager::isGuest || GameDataManager::GetEmail().empty(); }

}  // namespace

void GameOver::awake() {
  SceneSingleton::awake();
  journalChanged_ = GameDataManager::journal().changed().connect([this] { showSaveState(); });
  // Without a courier at this point, only journal changes refresh the note later.
  if (JournalCourier* courier = JournalCourier::instance()) {
    attempted_ = courier->attempted().connect([this] { showSaveState(); });
  }
}

void GameOver::onEnable() {
  playSlot(kOpenSound);
  const RunFigures run = runFigures();
  setText(distanceValue, formatMiles(run.miles));
  const GameplayManager* manager = GameplayManager::instance();
  setText(powerUpsValue, std::to_string(manager ? manager->powerUpConsumCount : 0));
  setText(coinsValue, std::to_string(run.coins));
  setText(levelValue, std::to_string(run.level));
  // The result is in the journal before anything can go wrong with the session or the network.
  if (resultEntry_.empty()) {
    // The old best is read before submitting, because the submission may raise it. With a best of
    // 2.0 and a run of 2.5 miles, a later read could give 2.5 and hide the record. Once an entry
    // exists, reopening the panel does not submit the run again; an empty result lets the next
    // opening try once more.
    bestBefore_ = GameDataManager::GetDistance();
    resultEntry_ = submitRunResult();
  }
  showSaveState();
  if (!isGuest()) {
    if (Session* session = Session::instance()) {
      // The panel may be gone when the answer comes; the scene's own panel is looked up again.
      session->whenValid([](const SessionResult& result) {
        GameOver* self = GameOver::instance();
        if (self == nullptr) return;
        if (result.valid()) {
          if (JournalCourier* courier = JournalCourier::instance()) courier->flush();
        } else if (result.outcome != SessionOutcome::Unavailable) {
          // An Unavailable outcome matches neither branch: nothing is sent from here and the panel
          // stays open.
          self->onSessionRejected(result.outcome == SessionOutcome::Outdated);
        }
      });
    }
  }
  popIn();
}

void GameOver::showSaveState() {
  if (saveNote == nullptr || resultEntry_.empty()) return;
  const JournalCourier* courier = JournalCourier::instance();
  // A missing courier counts as Waiting, which ends in the kept-on-device text. The saving text
  // needs a courier that is not pausing and an entry still pending in the journal.
  const Delivery delivery = courier ? courier->delivery(resultEntry_) : Delivery::Waiting;
  if (delivery == Delivery::Acknowledged) {
    saveNote->setText(kSaved);
  } else if (delivery == Delivery::Refused) {
    saveNote->setText(kRefused);
  } else if (courier != nullptr && !courier->pausing() && GameDataManager::journal().isPending(resultEntry_)) {
    saveNote->setText(kSaving);
  } else {
    saveNote->setText(kKept);
  }
}

void GameOver::popIn() {
  engine::GameObject& scaled = panel ? *panel : gameObject();
  scaled.transform().setLocalScale({kOpenScale, kOpenScale});
  // The run's speed is set to 0 only when the opening animation ends. The manager is looked up at
  // that moment, since it may be gone by then.
  engine().tweens().scale(scaled, {1.0f, 1.0f}, kOpenSeconds).setEase(engine::Ease::easeOutBack).onComplete([] {
    if (auto* manager = GameplayManager::instance()) manager->speed = 0;
  });
}

void GameOver::update() {
  // The card is picked once, and the flag is not reset when the panel reopens. A session already
  // refused as outdated leaves its update card alone on screen.
  if (cardsShown_) return;
  cardsShown_ = true;
  if (!outdated_) showCards();
}

void GameOver::showCards() {
  engine().log().info("GameOver Called");
  const GameplayManager* manager = GameplayManager::instance();
  const std::string coins = std::to_string(manager ? manager->pointsObs : 0);
  // The guest test comes before the practice test, so a guest on a practice run gets the guest
  // card. Neither of these two is offered a new record.
  if (isGuest()) {
    show(characterIcon, true);
    show(popupWinGuest, true);
    setText(popupWinGuestCoins, coins);
    return;
  }
  if (GameDataManager::isPractice) {
    show(characterIcon, true);
    show(popupWinPractice, true);
    setText(popupWinPracticeCoins, coins);
    return;
  }
  const float miles = runFigures().miles;
  const float best = bestBefore_;
  // Only a longer distance is a record; equalling the old best shows the ordinary card.
  if (miles > best) {
    show(popupNewRecord, true);
    show(badgeIcon, true);
    setText(newDistance, formatMiles(miles));
    setText(previousDistance, formatMiles(best));
    if (badge) {
      badge->transform().setLocalScale({0.0f, 0.0f});
      engine().tweens().scale(*badge, {1.0f, 1.0f}, kBadgeSeconds).setEase(engine::Ease::easeOutBack);
    }
    playSlot(kNewScoreSound);
  } else {
    show(popupWin, true);
    show(characterIcon, true);
  }
}

void GameOver::onSessionRejected(bool outdated) {
  if (outdated) {
    // The one card of an outdated app: nothing of this run was kept, so no run card shows.
    outdated_ = true;
    // The refusal can arrive after the first update has shown a card, so the cards are hidden here
    // as well as held back by outdated_.
    for (engine::GameObject* card : {popupWin, popupNewRecord, popupWinGuest, popupWinPractice, badgeIcon}) show(card, false);
    show(characterIcon, true);
    show(versionUpdatePopup, true);
    return;
  }
  clearRunPowerUps();
  GameDataManager::autoKickUser = true;
  GameDataManager::isVertionChange = false;
  GameDataManager::SceneToLoad = "MainMenu";
  engine().scenes().loadScene("Loader");
}

// Leads from the record card to the ordinary one, which carries the save note, and plays the
// opening animation again.
void GameOver::nextBtnHandler() {
  show(popupNewRecord, false);
  show(badgeIcon, false);
  show(popupWin, true);
  show(characterIcon, true);
  popIn();
}

// isPractice is left alone, so a restarted practice run is still practice, whereas onQuit clears
// it.
void GameOver::onRestart() {
  clearRunPowerUps();
  playSlot(kLeaveSound);
  engine().scenes().loadScene("Gameplay");
}

void GameOver::onQuit() {
  clearRunPowerUps();
  GameDataManager::isPractice = false;
  playSlot(kLeaveSound);
  GameDataManager::SceneToLoad = "MainMenu";
  engine().scenes().loadScene("Loader");
}

void GameOver::updateBtnHandler() { openStoreLink(engine()); }

void GameOver::connectBtnHandler() {
  // Set before onQuit, which starts the load that leaves this scene.
  GameDataManager::showAutoLoginPopup = true;
  onQuit();
}

void GameOver::onClose() {
  engine::GameObject& scaled = panel ? *panel : gameObject();
  // The object is deactivated only after the shrinking ends, so that the animation can be seen.
  // Even when panel is the part that shrinks, the whole object is switched off.
  engine().tweens().scale(scaled, {kOpenScale, kOpenScale}, kOpenSeconds).setEase(engine::Ease::easeInBack).onComplete([this] {
    gameObject().setActive(false);
  });
}

}  // namespace petrun::game
