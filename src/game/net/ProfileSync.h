#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/state/RequestCallbacks.h"

namespace petrun::game {

/// The remote profile operations: each changes the local profile held by `GameDataManager`,
/// saves it, and sends the change to the service through `WebServiceManager`.
///
/// Responsible for the profile fetch, and the coin, life, run-result and power-up updates, each
/// with its local compensation when the request could not be made. Balances are computed from
/// the stored profile's own values (also while a practice or guest run makes GetCoins() read 0);
/// a rollback raises GameDataManager::profileChanged().
/// Callbacks run on the main thread in a later frame, from the web pipeline's poll; a missing
/// pipeline fails at once with "notDone". Main thread only.
class ProfileSync {
 public:
  ProfileSync() = delete;

  /// Applies the reply only when it is a 200 whose body is a profile, then calls callback and
  /// raises GameDataManager::profileChanged(). Any other reply keeps the stored profile and calls
  /// onFail with the reply's error code ("notDone" when it has none or the request could not be
  /// made).
  static void FetchPlayerData(std::function<void()> callback = nullptr, OnFail onFail = nullptr);
  static void AddCoins(float coins, OnSuccess onSuccess, OnFail onFail);
  static void SaveRunCoins(float coins, OnSuccess onSuccess, OnFail onFail, float distance);
  static void AddCoinsAndLives(float coins, OnSuccess onSuccess, OnFail onFail, int32_t lives);
  static void SaveRunResult(float coins, float distance, OnSuccess onSuccess, OnFail onFail);
  static void AddLives(int32_t lives, OnSuccess onSuccess, OnFail onFail);
  static void BuyPowerUp(int32_t count, const std::string& powerUp, OnSuccess onSuccess, OnFail onFail);
};

}  // namespace petrun::game
