#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "game/state/JournalEntry.h"
#include "game/state/RequestCallbacks.h"

namespace petrun::game {

/// The remote profile operations: the profile fetch, and every change the
/// player makes to their coins, lives and power-ups (a life spent, a power-up used, an item or
/// lives bought, a run's result).
///
/// Responsible for turning each change into a journal entry of the signed-in player, written
/// before anything is shown or sent and then taken to the service by the `JournalCourier`
/// (nothing is written for a guest or a signed-out player); and for applying a fetched profile
/// only when no change was acknowledged while it was on its way (a later reply to a change
/// holds a newer profile). Shown values follow from the journal (`GameDataManager::
/// ShownPlayerData`), so `GameDataManager::profileChanged()` is raised after each new entry.
/// Callbacks run on the main thread in a later frame, from the web pipeline's poll; a missing
/// pipeline fails at once with "notDone". Main thread only.
class ProfileSync {
 public:
  ProfileSync() = delete;

  /// Applies the reply only when it is a 200 whose body is a profile, then calls callback and
  /// raises GameDataManager::profileChanged(); the journal is then sent. Any other reply keeps
  /// the stored profile and calls onFail with the reply's error code ("notDone" when it has none
  /// or the request could not be made).
  static void FetchPlayerData(std::function<void()> callback = nullptr, OnFail onFail = nullptr);

  // Changes: each returns the id of its journal entry ("" when nobody is signed in).
  /// One life spent on the live run `runId`, at its countdown.
  static std::string SpendLife(const std::string& runId);
  /// One power-up of the inventory ("magnet", "shield", "snail") used in the live run `runId`.
  static std::string UsePowerUp(std::string_view powerUp, const std::string& runId);
  /// One power-up bought in the shop for `cost` coins (the service charges its own price).
  static std::string BuyItem(const std::string& shortCode, int32_t cost);
  /// `lives` lives bought for `cost` coins (the service charges its own price).
  static std::string BuyLives(int32_t lives, int32_t cost);
  /// The result of the run `runId`: a live run's coins and distance are credited, every run logged.
  static std::string SubmitRun(const std::string& runId, const RunFigures& run);
};

}  // namespace petrun::game
