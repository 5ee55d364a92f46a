#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/PersistentSingleton.h"
#include "game/net/CredentialsProvider.h"
#include "game/net/RequestParameters.h"
#include "game/net/SessionResult.h"

namespace petrun::game {

struct SessionDef {
  /// Seconds of real time before the session is asked again after the service could not answer
  /// for it; each further failure doubles the wait up to `longestRetrySeconds`.
  double firstRetrySeconds = 2.0;
  double longestRetrySeconds = 60.0;
};

/// The player's sign-in: the one owner of the access, refresh and game tokens.
///
/// Responsible for reading, renewing, storing and forgetting them (they are kept in the profile
/// of GameDataManager, which saves it): the start of an app run's sign-in (the session check,
/// the renewal when the access token is refused, the game-service sign-in), the sign-in with an
/// accepted code, the check before an action, a new game token when the game service refused
/// the old one, and the logout. All of these are one flight at a time: who asks while one is in
/// flight waits for its result, so a refresh token is never sent twice. Only an explicit refusal
/// of the sign-in (401 or 403 "ERR_TOKEN") or of the app version signs the player out; a
/// service out of reach, busy or answering nonsense keeps the sign-in, tells the player once
/// (`problem`) and is asked again after 2 s, doubling up to 60 s of real time. It raises
/// `confirmed` when a sign-in has been confirmed or renewed (its tokens may be used) and
/// `signedOut` with the reason. Requests go through WebServiceManager::instance(), which gets
/// its credentials from here. Main thread only.
class Session final : public engine::PersistentSingleton<Session>, public CredentialsProvider {
 public:
  PETRUN_COMPONENT(Session)

  explicit Session(SessionDef def = {});
  /// Asks the service again once the retry's time has come.
  void update() override;

  /// Someone is signed in on this device (an e-mail is stored).
  bool signedIn() const;

  /// The app run's sign-in of the stored player: check, renew when refused, then sign in to the
  /// game service. The outcome arrives through the events.
  void resume();
  /// The code was accepted: keeps the e-mail and the tokens of the "authenicate" reply with the
  /// device's hero choice, then signs in to the game service as resume() does. False, with
  /// nothing changed, when the reply holds no tokens that could be sent.
  bool signIn(const std::string& email, std::string_view authenticateReply);
  /// Makes sure the sign-in holds before an action that needs the service: done gets the outcome
  /// in a later frame (at once with SignedOut when nobody is signed in).
  void whenValid(SessionCallback done, bool showLoader = true);
  /// Ends the sign-in the player asked to end: the service is told (its answer, or none, is not
  /// waited on for more than the request), the profile is forgotten, signedOut(Requested) is
  /// raised, then done().
  void logOut(std::function<void()> done);

  /// Raised when the sign-in has been confirmed or renewed: requests may carry its tokens.
  engine::Event<>& confirmed() { return confirmed_; }
  /// Raised when the player has been signed out, with why.
  engine::Event<SignOutReason>& signedOut() { return signedOut_; }
  /// Raised with the player's words when the service could not answer for the sign-in (once per
  /// spell of failures).
  engine::Event<const std::string&>& problem() { return problem_; }

  std::string token(Auth kind) const override;
  void renewGameToken(bool showLoader, SessionCallback done) override;

 private:
  /// One run of check, renewal and game-service sign-in, and who waits for it.
  struct Flight {
    bool gameLogin = false;  ///< ends with a game-service sign-in
    bool showLoader = true;
    bool quiet = false;        ///< a retry in the background: its failure is not told
    bool renewed = false;      ///< tokens were replaced on the way
    bool loginRetried = false;  ///< the game sign-in was refused once and the access renewed
    std::vector<SessionCallback> waiting;
  };

  void fly(bool gameLogin, bool showLoader, bool quiet, SessionCallback done);
  void check();
  void refresh();
  void gameLogin();
  void land(SessionResult result);
  void signOut(SignOutReason reason);
  /// Drops the flight under way (its answers will be ignored); who waited for it hears SignedOut.
  void abandonFlight();
  /// Sends through the web pipeline with the flight's loader; a missing pipeline lands the flight.
  void send(const char* base, const char* path, RequestParameters parameters, Auth auth,
            std::function<void(const std::string& body, int64_t status)> onReply);
  void scheduleRetry();

  SessionDef def_;
  std::optional<Flight> flight_;
  /// Raised at every sign-out, so that replies to what was asked before it are dropped.
  uint64_t generation_ = 0;
  /// A game-service sign-in is due (the start of the app run, or one that failed).
  bool gameLoginOwed_ = false;
  /// The sign-in has been confirmed in this app run (and not failed since).
  bool confirmedOnce_ = false;
  std::optional<double> retryAt_;  ///< real-clock seconds
  double retryDelay_ = 0;
  engine::Event<> confirmed_;
  engine::Event<SignOutReason> signedOut_;
  engine::Event<const std::string&> problem_;
  /// Replies that arrive after the session is gone find this expired and are dropped.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace petrun::game
