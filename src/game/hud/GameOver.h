#pragma once

#include <cstdint>
#include <string>

#include "engine/core/SceneSingleton.h"
#include "game/net/RequestParameters.h"

namespace petrun::engine {
class GameObject;
class Text;
}  // namespace petrun::engine

namespace petrun::game {

struct PowerUpCounts;

/// The figures of a finished run that its report to the service carries.
struct RunReport {
  int32_t coins = 0;
  /// 0-based level index; the report says index + 1.
  int32_t levelIndex = 0;
  float miles = 0.0f;
  int32_t magnet = 0, snail = 0, shield = 0;
  float durationSeconds = 0.0f;
  bool practice = false;
};

/// The results panel of the run, activated 1 s after the run ended.
///
/// Responsible for the run's figures and the card that fits the player (guest, practice,
/// signed-in live, new best distance), the two session checks that lead to crediting a live
/// run's coins and distance (`SaveRunResult`) and to logging the run ("profile/addRun", for
/// signed-in players, runs longer than 1 s), a rejected session (back to the menu; for an outdated
/// app the update card alone, with the store link), and the ways on: restart, quit, and the
/// guest's sign-in. The references are set by the scene builder.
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
  /// The part that scales as the panel opens.
  engine::GameObject* panel = nullptr;

  void onEnable() override;
  void update() override;

  void nextBtnHandler();
  void onRestart();
  void onQuit();
  void connectBtnHandler();
  /// The update card's button: the app's store page.
  void updateBtnHandler();
  void onClose();

  void submitRunResults();
  void submitRun();
  void onSessionRejected(bool outdated);

  /// The "profile/addRun" body, in the order the service reads it.
  static RequestParameters runBody(const RunReport& report);
  /// The figures of the run in this scene.
  static RunReport currentRun();

 private:
  void showCards();
  void popIn();

  bool cardsShown_ = false;
  /// The session was refused as outdated: the update card is the only one.
  bool outdated_ = false;
};

}  // namespace petrun::game
