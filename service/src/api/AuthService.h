#pragma once

#include <optional>
#include <string>

#include "api/ApiReply.h"
#include "api/SignInLimits.h"
#include "core/Clock.h"
#include "core/CodeDelivery.h"
#include "core/ServiceConfig.h"
#include "storage/Storage.h"

namespace petrun::service {

/// Who a game token belongs to, and that player's records as read with the token (outside any
/// transaction: a change re-reads them under lock).
struct Caller {
  int64_t playerId = 0;
  std::string email;
  GamePlayer player;
};

/// Accounts and sessions: one-time codes, access and refresh tokens, the game's own token.
///
/// Responsible for: code issue and check (single use, expiry, attempt limits, stored hashed),
/// first sign-in creating the player, token issue and rotation, the client-credential sign-in of
/// the game routes, ending a sign-in, and refusing outdated app versions. Tokens are 256-bit
/// random values of which only the SHA-256 is stored. The access, refresh and game tokens of
/// one sign-in end together: at logout, and when a refresh token is presented a second time
/// (a copy is in someone else's hands) later than `refreshGraceMs` after its first use or after
/// its successor was used; within that time it gets the same successor pair again, so a renewal
/// whose reply was lost can be repeated. The successor pair is kept sealed with the token it
/// replaced. `client` is the address rate limits count against (see clientAddress).
class AuthService {
 public:
  AuthService(const ServiceConfig& config, Storage& storage, CodeDelivery& delivery, std::string clientSecret,
              Clock clock);

  ApiReply login(const Form& form, const std::string& client);
  ApiReply authenticate(const Form& form, const std::string& client);
  ApiReply check(const Form& form, const std::string& bearer);
  ApiReply refresh(const Form& form);
  /// Ends the sign-in of the bearer access token.
  ApiReply logout(const std::string& bearer);
  ApiReply gameLogin(const Form& form, const std::string& bearer);
  /// The owner of a live game token ("x-access-token"), or nullopt; one statement.
  std::optional<Caller> gameCaller(const std::string& token);
  /// Forgets expired codes, tokens and rate counts.
  void purgeExpired();

 private:
  std::optional<Refusal> versionProblem(const Form& form) const;
  /// The pair a refresh token's first use issued, when it is presented again within the grace
  /// time and that pair's refresh token is still unused; nullopt otherwise.
  std::optional<nlohmann::json> repeatedSuccessor(StorageSession& s, const std::string& token, const RefreshUse& use,
                                                  int64_t nowMs) const;
  nlohmann::json issueSessionTokens(StorageSession& session, int64_t playerId, const std::string& signin,
                                    int64_t nowMs);
  std::string issueToken(StorageSession& session, TokenKind kind, int64_t playerId, const std::string& signin,
                         int64_t nowMs, int64_t issued = 0);

  const ServiceConfig& config_;
  Storage& storage_;
  CodeDelivery& delivery_;
  std::string clientSecret_;
  Clock clock_;
  SignInLimits limits_;
};

}  // namespace petrun::service
