#pragma once

#include <string>

#include "game/net/SessionResult.h"

namespace petrun::game {

/// The credential a request to the service carries.
enum class Auth {
  None,    ///< nothing (code requests, the version, the guest leaderboard)
  Access,  ///< the auth service's access token, as "Authorization: Bearer"
  Game,    ///< the game service's token, as "x-access-token"
};

/// Where the web pipeline gets the credential a request declares, and a new game token when the
/// game service refused the one it sent.
///
/// Responsible for nothing but that hand-over, so the pipeline does not know how the sign-in is
/// kept or renewed. Main thread only.
class CredentialsProvider {
 public:
  virtual ~CredentialsProvider() = default;
  /// The token of that kind; empty when there is none (or for Auth::None).
  virtual std::string token(Auth kind) const = 0;
  /// The game service answered "Invalid Token": get a new game token, renewing the access first
  /// where the service asks for it, then done(result) in a later frame. Requests refused meanwhile
  /// share the one renewal. `showLoader`: the renewal shows the busy indicator.
  virtual void renewGameToken(bool showLoader, SessionCallback done) = 0;
};

}  // namespace petrun::game
