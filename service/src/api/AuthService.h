#pragma once

#include <optional>
#include <string>

#include "api/ApiReply.h"
#include "core/Clock.h"
#include "core/CodeDelivery.h"
#include "core/RateLimiter.h"
#include "core/ServiceConfig.h"
#include "storage/Storage.h"

namespace petrun::service {

/// Who a game token belongs to.
struct Caller {
  int64_t playerId = 0;
  std::string email;
};

/// Accounts and sessions: one-time codes, access and refresh tokens, the game's own token.
///
/// Responsible for: code issue and check (single use, expiry, attempt limit, stored hashed),
/// first sign-in creating the player, token issue and rotation, the client-credential sign-in of
/// the game routes, and refusing outdated app versions. Tokens are 256-bit random values of
/// which only the SHA-256 is stored.
class AuthService {
 public:
  AuthService(const ServiceConfig& config, Storage& storage, CodeDelivery& delivery, std::string clientSecret,
              Clock clock);

  ApiReply login(const Form& form, const std::string& clientAddress);
  ApiReply authenticate(const Form& form, const std::string& clientAddress);
  ApiReply check(const Form& form, const std::string& bearer);
  ApiReply refresh(const Form& form);
  ApiReply gameLogin(const Form& form, const std::string& bearer);
  /// The owner of a live game token ("x-access-token"), or nullopt.
  std::optional<Caller> gameCaller(const std::string& token);
  /// Forgets expired codes and tokens.
  void purgeExpired();

 private:
  std::optional<Refusal> versionProblem(const Form& form) const;
  nlohmann::json issueSessionTokens(StorageSession& session, int64_t playerId, int64_t nowMs);
  std::string issueToken(StorageSession& session, TokenKind kind, int64_t playerId, int64_t nowMs);

  const ServiceConfig& config_;
  Storage& storage_;
  CodeDelivery& delivery_;
  std::string clientSecret_;
  Clock clock_;
  RateLimiter loginPerAddress_;
  RateLimiter loginPerClient_;
  RateLimiter authenticatePerAddress_;
  RateLimiter authenticatePerClient_;
};

}  // namespace petrun::service
