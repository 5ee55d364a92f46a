#include "game/hud/GameOver.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/hud/GameplayUIManager.h"
#include "game/menu/BrowserPage.h"
#include "game/net/ProfileSync.h"
#include "game/net/Session.h"
#include "game/net/WebServiceManager.h"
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

bool isGuest() { return GameDataManager::isGuest || GameDataManager::GetEmail().empty(); }

}  // namespace

RunReport GameOver::currentRun() {
  RunReport report;
  if (const GameplayManager* manager = GameplayManager::instance()) {
    report.coins = manager->pointsObs;
    report.durationSeconds = manager->durationTime;
  }
  if (const PlatformManager* platforms = PlatformManager::instance()) report.levelIndex = platforms->enviromentCount;
  if (const GameplayUIManager* hud = GameplayUIManager::instance()) {
    report.miles = hud->getMiles();
    report.magnet = hud->powerUpUsed.magnet;
    report.snail = hud->powerUpUsed.snail;
    report.shield = hud->powerUpUsed.shield;
  }
  report.practice = GameDataManager::isPractice;
  return report;
}

RequestParameters GameOver::runBody(const RunReport& report) {
  // An ordered object keeps "magnet", "snail", "shield" in this order.
  nlohmann::ordered_json powerups;
  powerups["magnet"] = report.magnet;
  powerups["snail"] = report.snail;
  powerups["shield"] = report.shield;
  return {{"coins", int64_t{report.coins}},
          {"level", int64_t{report.levelIndex} + 1},
          {"distance", report.miles},
          {"powerups", powerups.dump()},
          {"duration", std::floor(report.durationSeconds)},
          {"type", std::string(report.practice ? "practice" : "live")}};
}

void GameOver::onEnable() {
  playSlot(kOpenSound);
  const RunReport run = currentRun();
  setText(distanceValue, formatMiles(run.miles));
  const GameplayManager* manager = GameplayManager::instance();
  setText(powerUpsValue, std::to_string(manager ? manager->powerUpConsumCount : 0));
  setText(coinsValue, std::to_string(run.coins));
  setText(levelValue, std::to_string(run.levelIndex + 1));
  // The panel may be gone when the answer comes; the scene's own panel is looked up again.
  const auto afterCheck = [](void (GameOver::*submit)()) {
    return [submit](const SessionResult& result) {
      GameOver* self = GameOver::instance();
      if (self == nullptr) return;
      if (result.valid()) {
        (self->*submit)();
      } else if (result.outcome != SessionOutcome::Unavailable) {
        self->onSessionRejected(result.outcome == SessionOutcome::Outdated);
      }
    };
  };
  if (Session* session = Session::instance()) {
    if (!GameDataManager::isPractice) session->whenValid(afterCheck(&GameOver::submitRunResults));
    if (!isGuest()) session->whenValid(afterCheck(&GameOver::submitRun));
  }
  popIn();
}

void GameOver::popIn() {
  engine::GameObject& scaled = panel ? *panel : gameObject();
  scaled.transform().setLocalScale({kOpenScale, kOpenScale});
  engine().tweens().scale(scaled, {1.0f, 1.0f}, kOpenSeconds).setEase(engine::Ease::easeOutBack).onComplete([] {
    if (auto* manager = GameplayManager::instance()) manager->speed = 0;
  });
}

void GameOver::update() {
  if (cardsShown_) return;
  cardsShown_ = true;
  if (!outdated_) showCards();
}

void GameOver::showCards() {
  engine().log().info("GameOver Called");
  const GameplayManager* manager = GameplayManager::instance();
  const std::string coins = std::to_string(manager ? manager->pointsObs : 0);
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
  const float miles = currentRun().miles;
  const float best = GameDataManager::GetDistance();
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

void GameOver::submitRunResults() {
  const RunReport run = currentRun();
  ProfileSync::SaveRunResult(static_cast<float>(run.coins), run.miles,
                             [miles = run.miles](const std::string&, int64_t) {
                               GameDataManager::SetDistanceIfHigher(miles);
                               GameDataManager::profileChanged().emit();
                             },
                             nullptr);
}

void GameOver::submitRun() {
  const RunReport run = currentRun();
  if (std::floor(run.durationSeconds) <= 1.0f) return;
  WebServiceManager* web = WebServiceManager::instance();
  if (web == nullptr) return;
  web->APIRequest("GS", "profile/addRun", RequestMethod::Post, runBody(run), nullptr, nullptr, RequestOptions::carrying(Auth::Game));
}

void GameOver::onSessionRejected(bool outdated) {
  if (outdated) {
    // The one card of an outdated app: nothing of this run was kept, so no run card shows.
    outdated_ = true;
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

void GameOver::nextBtnHandler() {
  show(popupNewRecord, false);
  show(badgeIcon, false);
  show(popupWin, true);
  show(characterIcon, true);
  popIn();
}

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
  GameDataManager::showAutoLoginPopup = true;
  onQuit();
}

void GameOver::onClose() {
  engine::GameObject& scaled = panel ? *panel : gameObject();
  engine().tweens().scale(scaled, {kOpenScale, kOpenScale}, kOpenSeconds).setEase(engine::Ease::easeInBack).onComplete([this] {
    gameObject().setActive(false);
  });
}

}  // namespace petrun::game
