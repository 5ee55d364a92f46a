#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/SceneSingleton.h"

namespace petrun::engine {
class GameObject;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

/// The results panel of the run, activated 1 s after the run ended.
///
/// Responsible for the run's figures and the card that fits the player (guest, practice,
/// signed-in live, new best distance, judged against the best before this run); for the run's
/// result, journaled as the panel opens and before any session check (`submitRunResult`), and
/// for what the ordinary card says of it: "saved" only once the service has acknowledged it,
/// otherwise that it is kept on this device; for the session check that follows (a rejected
/// session goes back to the menu, an outdated app shows the update card alone, with the store
/// link, a confirmed one sends the journal); and for the ways on: restart, quit, and the guest's
/// sign-in. The references are set by the scene builder.
class GameOver final : public engine::SceneSingleton<GameOver> {
  PETRUN_COMPONENT(GameOver)

 public:
  static constexpr float kOpenSeconds = 0.15f;
  static constexpr float kOpenScale = 0.8f;
  static constexpr float kBadgeSeconds = 1.0f;

  engine::GameObject* popupWin = nullptr;
  engine::GameObject* popupNewRecord = nullptr;
  engine::GameObject* popupWinGuest = nullptr;
  engine::Text* popupWinGuestCoins = nullptr;
  engine::GameObject* popupWinPractice = nullptr;
  engine::Text* popupWinPracticeCoins = nullptr;
  engine::GameObject* versionUpdatePopup = nullptr;
  engine::GameObject* characterIcon = nullptr;
  engine::Text* distanceValue = nullptr;
  engine::Text* powerUpsValue = nullptr;
  engine::Text* coinsValue = nullptr;
  engine::Text* levelValue = nullptr;
  engine::GameObject* badgeIcon = nullptr;
  engine::GameObject* badge = nullptr;
  engine::Text* newDistance = nullptr;
  engine::Text* previousDistance = nullptr;
  /// The ordinary card's line about the run's coins and distance reaching the account.
  engine::Text* saveNote = nullptr;
  /// The part that scales as the panel opens.
  engine::GameObject* panel = nullptr;

  static constexpr const char* kSaving = "Saving your coins and distance...";
  static constexpr const char* kSaved = "Your coins and distance are saved.";
  static constexpr const char* kKept = "Kept on this device: it reaches your account once the game is back online.";
  static constexpr const char* kRefused = "This run could not be saved to your account.";

  void awake() override;
  void onEnable() override;
  void update() override;

  void nextBtnHandler();
  void onRestart();
  void onQuit();
  void connectBtnHandler();
  /// The update card's button: the app's store page.
  void updateBtnHandler();
  void onClose();

  void onSessionRejected(bool outdated);
  /// Shows in `saveNote` where the run's result stands.
  void showSaveState();

 private:
  void showCards();
  void popIn();

  bool cardsShown_ = false;
  /// The best distance before this run's result was journaled.
  float bestBefore_ = 0.0f;
  /// The journal entry of this run's result; empty when none was written.
  std::string resultEntry_;
  engine::Connection journalChanged_, attempted_;
  /// The session was refused as outdated: the update card is the only one.
  bool outdated_ = false;
};

}  // namespace petrun::game
