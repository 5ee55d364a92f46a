#pragma once

#include <functional>
#include <optional>
#include <string>

#include "api/ApiReply.h"
#include "api/AuthService.h"
#include "api/ProfileRules.h"
#include "core/Clock.h"
#include "storage/Storage.h"

namespace petrun::service {

/// The idempotency key of a change request ("Idempotency-Key" header) and what the request asked.
struct RequestKey {
  std::string key;          ///< empty: the request carries none and is applied every time it arrives
  std::string fingerprint;  ///< hash of the route and the fields; a key used again must ask the same
};

/// The game routes that read and change a player's profile, log runs and grant reward claims.
///
/// Responsible for: parsing and validating each request, running the profile rules on the row
/// locked in one write transaction, and writing the profile in the form the game reads. A change
/// made under an idempotency key is applied once: its reply is stored with the key in the same
/// transaction as the change, and a repeat of the request is answered with the stored reply.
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
  ApiReply updatePlayerData(const Caller& caller, const Form& form, const RequestKey& key = {});
  ApiReply addPlayerCoins(const Caller& caller, const Form& form, const RequestKey& key = {});
  /// Logs a run. With "runId" the request also credits a live run's coins and raises the best
  /// distance, in the same transaction, and replies with the profile.
  ApiReply addRun(const Caller& caller, const Form& form, const RequestKey& key = {});
  ApiReply spendLife(const Caller& caller, const Form& form, const RequestKey& key = {});
  ApiReply usePowerUp(const Caller& caller, const Form& form, const RequestKey& key = {});
  ApiReply buyItem(const Caller& caller, const Form& form, const RequestKey& key = {});
  ApiReply buyLives(const Caller& caller, const Form& form, const RequestKey& key = {});
  /// `wallet` is the query value as it was sent; it must name the caller's own account, as it is
  /// or percent-decoded ("+" stays a "+").
  ApiReply claimReward(const Caller& caller, const std::string& wallet, const Form& form, const RequestKey& key = {});

  /// Forgets the stored replies of keys older than `requestKeyKeepMs`.
  void purgeExpired();

 private:
  /// Locks the profile, answers a repeated key with its stored reply, settles the profile, lets
  /// `change` work on a copy and saves the copy unless `change` refuses. Replies with the
  /// profile or with the refusal; the reply is stored with the key.
  template <typename Change>
  ApiReply changeProfile(const Caller& caller, const RequestKey& key, Change&& change);
  ApiReply profileReply(const Profile& profile, int64_t nowMs) const;
  /// The stored reply of the key, when the caller used it before (a reply for another request
  /// under the same key is a refusal).
  std::optional<ApiReply> repeated(StorageSession& s, const Caller& caller, const RequestKey& key) const;
  void remember(StorageSession& s, const Caller& caller, const RequestKey& key, const ApiReply& reply, int64_t nowMs) const;

  const ServiceConfig& config_;
  Storage& storage_;
  const ProfileRules& rules_;
  Clock clock_;
  RankedListener ranked_;
  FlaggedListener flagged_;
};

}  // namespace petrun::service
