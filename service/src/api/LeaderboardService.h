#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "api/ApiReply.h"
#include "api/AuthService.h"
#include "api/Ranking.h"
#include "core/Clock.h"
#include "core/ServiceConfig.h"
#include "storage/Storage.h"

namespace petrun::service {

/// The ranking: best plausible live run first, ties going to whoever reached it first; players
/// an operator hid are left out.
///
/// Responsible for: the top rows plus the caller's own row with its rank, and the same rows
/// without ids or e-mails for guests. Both top lists are held as ready reply text, rebuilt when
/// a run of this process reaches them and every `leaderboardRefreshMs` (so other processes'
/// runs and renamed players show within that time); ranks come from the in-memory Ranking,
/// rebuilt from storage at start.
class LeaderboardService {
 public:
  /// Reads the whole ranking and the top rows from storage.
  LeaderboardService(const ServiceConfig& config, Storage& storage, Clock clock);

  ApiReply top(const Caller& caller);
  ApiReply guestTop();

  /// A run of this process raised the player's best (already committed).
  void ranked(const RankEntry& entry);
  /// Takes in the runs ranked by any process and the players hidden or shown by an operator
  /// since the previous refresh, and rebuilds the top lists. Called every `leaderboardRefreshMs` from the service's maintenance thread.
  void refresh();

 private:
  struct Ready {
    std::string players;  ///< the rows with ids, as JSON array text
    std::string guests;   ///< the rows without ids
  };
  void rebuildTop();
  std::shared_ptr<const Ready> ready() const;

  const ServiceConfig& config_;
  Storage& storage_;
  Clock clock_;
  Ranking ranking_;
  mutable std::mutex mutex_;  ///< guards ready_ and the refresh mark
  std::shared_ptr<const Ready> ready_;
  int64_t refreshedAtMs_ = 0;
  std::mutex refreshing_;  ///< one refresh at a time
};

}  // namespace petrun::service
