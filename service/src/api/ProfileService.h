#pragma once

#include <functional>

#include "api/ApiReply.h"
#include "api/AuthService.h"
#include "api/ProfileRules.h"
#include "core/Clock.h"
#include "storage/Storage.h"

namespace petrun::service {

/// The game routes that read and change a player's profile, log runs and grant reward claims.
///
/// Responsible for: parsing and validating each request, running the profile rules on the row
/// locked in one write transaction, and writing the profile in the form the game reads.
class ProfileService {
 public:
  /// Told after the commit of a run that raised a player's ranked best. Must not block.
  using RankedListener = std::function<void(const RankEntry&)>;
  /// Told after a run was stored flagged, with why. Must not block.
  using FlaggedListener = std::function<void(RunFlag)>;

  ProfileService(const ServiceConfig& config, Storage& storage, const ProfileRules& rules, Clock clock,
                 RankedListener ranked, FlaggedListener flagged = {})
      : config_(config),
        storage_(storage),
        rules_(rules),
        clock_(std::move(clock)),
        ranked_(std::move(ranked)),
        flagged_(std::move(flagged)) {}

  ApiReply getPlayerData(const Caller& caller);
  ApiReply updatePlayerData(const Caller& caller, const Form& form);
  ApiReply addPlayerCoins(const Caller& caller, const Form& form);
  ApiReply addRun(const Caller& caller, const Form& form);
  /// `wallet` is the query value as it was sent; it must name the caller's own account, as it is
  /// or percent-decoded ("+" stays a "+").
  ApiReply claimReward(const Caller& caller, const std::string& wallet, const Form& form);

 private:
  /// Locks the profile, settles it, lets `change` work on a copy and saves the copy unless
  /// `change` refuses. Replies with the profile, or with the refusal.
  template <typename Change>
  ApiReply changeProfile(const Caller& caller, Change&& change);
  ApiReply profileReply(const Profile& profile, int64_t nowMs) const;

  const ServiceConfig& config_;
  Storage& storage_;
  const ProfileRules& rules_;
  Clock clock_;
  RankedListener ranked_;
  FlaggedListener flagged_;
};

}  // namespace petrun::service
