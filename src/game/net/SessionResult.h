#pragma once

#include <functional>

#include "game/net/ServiceFailure.h"

namespace petrun::game {

/// How a check, renewal or sign-in of the player's session ended.
enum class SessionOutcome {
  Valid,        ///< the service accepted the sign-in (renewed first when it had expired)
  Outdated,     ///< the service refuses this app version; the player has been signed out
  SignedOut,    ///< nobody is signed in, or the service refused the sign-in and the player has been signed out
  Unavailable,  ///< the service could not be asked or gave no answer on the sign-in; it is kept and tried again later
};

struct SessionResult {
  SessionOutcome outcome = SessionOutcome::Valid;
  ServiceFailure failure = ServiceFailure::None;  ///< why, when Unavailable

  bool valid() const { return outcome == SessionOutcome::Valid; }
};

using SessionCallback = std::function<void(const SessionResult&)>;

/// Why the player was signed out.
enum class SignOutReason {
  Requested,  ///< the player logged out
  Refused,    ///< the service refused the sign-in (it ended, or its tokens are not known)
  Outdated,   ///< the service refuses this app version
};

}  // namespace petrun::game
