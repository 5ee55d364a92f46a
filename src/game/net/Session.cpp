/*
 * Keeps the player's sign-in valid by running one chain of requests, a flight, at a time. check()
 * confirms the access token, refresh() renews it when it is missing or refused, and gameLogin()
 * fetches a game token when the flight asks for one. land() ends the flight, raises the events and
 * answers the callers who joined it; an unavailable service leads to a retry from update().
 * generation_ rises when a sign-in is dropped or replaced, which makes late replies of older
 * flights void.
 */
#include "game/net/Session.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/services/Log.h"
#include "game/net/WebServiceManager.h"
#include "game/state/GameDataManager.h"
#include "protocol/PlayerJson.h"
#include "protocol/TokenText.h"

namespace petrun::game {

namespace {

// Gives "" for a body without a readable code, so the comparisons in the reply handlers simply
// fail and no exception reaches them.
std::string errorCodeOf(const std::string& body) {
  if (body.empty()) return "";
  try {
    return protocol::player_json::readApiResult(body).error;
  } catch (const protocol::PlayerJsonError&) {
    return "";  // an error page that is not JSON carries no error code
  }
}

/// The service's explicit refusal of the tokens presented: the only answer that ends a sign-in.
bool refusesSignIn(const std::string& body, int64_t status) {
  // Both parts are needed: a bare 401, as a proxy might send, lands as Unavailable and keeps the
  // tokens.
  return (status == 401 || status == 403) && errorCodeOf(body) == "ERR_TOKEN";
}

/// The new tokens of a refresh reply, or nullopt when it lacks one or carries one that could
/// not be sent.
std::optional<protocol::AuthData> renewedTokens(const std::string& body) {
  try {
    std::optional<protocol::AuthData> tokens = protocol::player_json::readPlayerAttributes(body).authData;
    if (tokens && protocol::areUsableTokens(*tokens)) return tokens;
  } catch (const protocol::PlayerJsonError&) {
  }
  return std::nullopt;
}

// Nullopt covers an unreadable reply, a missing token and one that fails the check; gameLogin()
// then leaves the stored token in place.
std::optional<std::string> gameTokenOf(const std::string& body) {
  try {
    std::optional<std::string> token = protocol::player_json::readAuthToken(body);
    if (token && protocol::isValidToken(*token)) return token;
  } catch (const protocol::PlayerJsonError&) {
  }
  return std::nullopt;
}

const std::optional<protocol::AuthData>& storedTokens() {
  GameDataManager::EnsureLoaded();
  return GameDataManager::playerAttributes->authData;
}

std::string storedAccessToken() {
  const auto& tokens = storedTokens();
  return tokens ? tokens->access_token.value_or("") : "";
}

std::string storedRefreshToken() {
  const auto& tokens = storedTokens();
  return tokens ? tokens->refresh_token.value_or("") : "";
}

SessionResult unavailable(ServiceFailure failure) { return {SessionOutcome::Unavailable, failure}; }

}  // namespace

Session::Session(SessionDef def) : def_(def) {}

void Session::update() {
  // A retry that falls due during a flight waits, and is dropped if that flight succeeds, because
  // fly() has already cleared retryAt_.
  if (!retryAt_ || flight_ || time().realClock() < *retryAt_) return;
  retryAt_.reset();
  // Quiet, because the player was told of the problem when the retry was first scheduled, if the
  // failed flight was not quiet itself.
  if (signedIn()) fly(gameLoginOwed_, false, true, nullptr);
}

// The e-mail decides, not the tokens: a player whose tokens have run out counts as signed in until
// signOut() clears the user.
bool Session::signedIn() const { return !GameDataManager::GetEmail().empty(); }

std::string Session::token(Auth kind) const {
  switch (kind) {
    case Auth::Access: return storedAccessToken();
    case Auth::Game: return GameDataManager::playerAttributes ? GameDataManager::playerAttributes->AuthToken.value_or("") : "";
    case Auth::None: break;
  }
  return "";
}

void Session::resume() {
  if (!signedIn()) return;
  fly(true, true, false, nullptr);
}

bool Session::signIn(const std::string& email, std::string_view authenticateReply) {
  protocol::PlayerAttributes signedIn;
  try {
    signedIn = protocol::player_json::readPlayerAttributes(authenticateReply);
  } catch (const protocol::PlayerJsonError& error) {
    GameDataManager::log().error(std::string("authenicate reply: ") + error.what());
    return false;
  }
  // Tokens go into request headers later: a reply whose tokens are missing or could carry header
  // text of their own is no sign-in.
  if (!signedIn.authData || !protocol::areUsableTokens(*signedIn.authData)) {
    GameDataManager::log().error("authenicate reply: no usable tokens");
    return false;
  }
  // The hero choice is the device's own, not the service's: it survives a new sign-in.
  GameDataManager::EnsureLoaded();
  signedIn.selectedPlayer = GameDataManager::playerAttributes->selectedPlayer;
  signedIn.email = email;
  // The game token is fetched anew by the flight started below.
  signedIn.AuthToken.reset();
  // Must come before the profile is replaced: a late reply of the former flight could otherwise
  // store its tokens in the new player's profile.
  abandonFlight();
  retryAt_.reset();
  confirmedOnce_ = false;
  GameDataManager::playerAttributes = std::move(signedIn);
  GameDataManager::SavePlayerAttributes();
  fly(true, true, false, nullptr);
  // True means that the tokens are stored; whether the service confirms them is known when the
  // flight lands.
  return true;
}

// Joins the flight under way or starts one with a check. No game login is asked for, though one
// still owed from a failed flight is made as well.
void Session::whenValid(SessionCallback done, bool showLoader) {
  if (!signedIn()) {
    if (done) done({SessionOutcome::SignedOut});
    return;
  }
  fly(false, showLoader, false, std::move(done));
}

void Session::renewGameToken(bool showLoader, SessionCallback done) {
  if (!signedIn()) {
    if (done) done({SessionOutcome::SignedOut});
    return;
  }
  fly(true, showLoader, false, std::move(done));
}

void Session::abandonFlight() {
  // Raised even without a flight, so that replies from earlier ones stay void.
  ++generation_;
  if (!flight_) return;
  // Moved out before the callbacks run, so a callback that asks for the session again does not
  // find the flight being ended.
  const Flight ended = std::move(*flight_);
  flight_.reset();
  for (const auto& waiting : ended.waiting) {
    if (waiting) waiting({SessionOutcome::SignedOut});
  }
}

void Session::logOut(std::function<void()> done) {
  abandonFlight();
  // Runs when the logout request has ended, whichever way, because that request still needs the
  // stored access token. The caller's done runs even if the session is gone by then; the session's
  // own members are touched just while it lives.
  const auto forget = [this, alive = std::weak_ptr<int>(lifetime_), done = std::move(done)] {
    if (!alive.expired()) {
      retryAt_.reset();
      gameLoginOwed_ = false;
      confirmedOnce_ = false;
      GameDataManager::DeletePlayerAttributes();
      signedOut_.emit(SignOutReason::Requested);
    }
    if (done) done();
  };
  WebServiceManager* web = WebServiceManager::instance();
  if (web == nullptr || storedAccessToken().empty()) {
    forget();
    return;
  }
  // Best effort: a refusal, an unknown route or no network still logs the player out here.
  RequestOptions options = RequestOptions::carrying(Auth::Access);
  options.reportFailure = false;
  web->APIRequest("Auth", "logout", RequestMethod::Post, {}, [forget](const std::string&, int64_t) { forget(); },
                  [forget](const std::string&) { forget(); }, std::move(options));
}

void Session::fly(bool gameLogin, bool showLoader, bool quiet, SessionCallback done) {
  if (flight_) {
    // A joining caller can add a game login and can make a quiet flight speak up, but not the
    // reverse. A quiet retry joined by whenValid() therefore reports its failure to the player.
    // The loader setting stays that of the flight's first caller.
    flight_->gameLogin = flight_->gameLogin || gameLogin;
    flight_->quiet = flight_->quiet && quiet;
    if (done) flight_->waiting.push_back(std::move(done));
    return;
  }
  retryAt_.reset();
  // Takes over a login that an earlier flight could not complete.
  flight_ = Flight{gameLogin || gameLoginOwed_, showLoader, quiet, false, false, {}};
  if (done) flight_->waiting.push_back(std::move(done));
  check();
}

void Session::check() {
  if (storedAccessToken().empty()) return refresh();
  send("Auth", "check",
       {{"platform", GameDataManager::GetPlatform()}, {"version", GameDataManager::settings().appVersion}},
       Auth::Access, [this](const std::string& body, int64_t status) {
         // The flag is read when the reply arrives, so a game login requested while the check was
         // under way is still made.
         if (status == 200) return flight_->gameLogin ? gameLogin() : land({SessionOutcome::Valid});
         if (errorCodeOf(body) == "ERR_OLDVERSION") {
           signOut(SignOutReason::Outdated);
           // signOut() leaves the flight in place, so it has to be landed here for the waiting
           // callers to get their answer.
           return land({SessionOutcome::Outdated});
         }
         if (refusesSignIn(body, status)) return refresh();
         land(unavailable(failureOfStatus(status)));
       });
}

void Session::refresh() {
  const std::string refreshToken = storedRefreshToken();
  // Without a refresh token there is nothing to renew with, so this ends the sign-in without
  // asking the service.
  if (refreshToken.empty()) {
    GameDataManager::log().error("no refresh token is stored: the sign-in cannot be renewed");
    signOut(SignOutReason::Refused);
    return land({SessionOutcome::SignedOut});
  }
  send("Auth", "refresh", {{"refresh_token", refreshToken}}, Auth::None,
       [this](const std::string& body, int64_t status) {
         if (status == 200) {
           const std::optional<protocol::AuthData> tokens = renewedTokens(body);
           if (!tokens) {
             // Neither renewed nor refused: the stored tokens stay for the next try.
             GameDataManager::log().error("token refresh reply carries no usable tokens; the stored tokens stay");
             return land(unavailable(ServiceFailure::Unreadable));
           }
           GameDataManager::playerAttributes->authData = tokens;
           // Stored before going on, since the game login that may follow is sent with the access
           // token.
           GameDataManager::SavePlayerAttributes();
           flight_->renewed = true;
           return flight_->gameLogin ? gameLogin() : land({SessionOutcome::Valid});
         }
         if (refusesSignIn(body, status)) {
           signOut(SignOutReason::Refused);
           return land({SessionOutcome::SignedOut});
         }
         GameDataManager::log().warning("token refresh answered " + std::to_string(status) + "; the sign-in is kept");
         land(unavailable(failureOfStatus(status)));
       });
}

void Session::gameLogin() {
  send("GS", "auth/login",
       {{"client_id", std::string("game")},
        {"client_secret", GameDataManager::settings().clientSecret},
        {"email", GameDataManager::GetEmail()}},
       Auth::Access, [this](const std::string& body, int64_t status) {
         if (status == 200) {
           const std::optional<std::string> gameToken = gameTokenOf(body);
           if (!gameToken) {
             GameDataManager::log().error("game sign-in reply carries no usable token");
             return land(unavailable(ServiceFailure::Unreadable));
           }
           GameDataManager::playerAttributes->AuthToken = gameToken;
           GameDataManager::SavePlayerAttributes();
           gameLoginOwed_ = false;
           return land({SessionOutcome::Valid});
         }
         if (refusesSignIn(body, status)) {
           // The access token expired since it was confirmed: renew it and sign in once more.
           if (!flight_->loginRetried) {
             flight_->loginRetried = true;
             return refresh();
           }
           signOut(SignOutReason::Refused);
           return land({SessionOutcome::SignedOut});
         }
         land(unavailable(failureOfStatus(status)));
       });
}

void Session::send(const char* base, const char* path, RequestParameters parameters, Auth auth,
                   std::function<void(const std::string& body, int64_t status)> onReply) {
  WebServiceManager* web = WebServiceManager::instance();
  if (web == nullptr) {
    GameDataManager::log().error(std::string("no web service manager for ") + path);
    return land(unavailable(ServiceFailure::Unreachable));
  }
  // Shared by two callbacks: onNoReply fills in the reason and the failure callback lands with it.
  // Interrupted stands if no reason was given.
  auto failure = std::make_shared<ServiceFailure>(ServiceFailure::Interrupted);
  // The reply handlers use flight_ without testing it, so this must hold before they run. The
  // lifetime is tested first because the other two conditions read members of the session.
  const auto current = [this, alive = std::weak_ptr<int>(lifetime_), generation = generation_] {
    return !alive.expired() && generation == generation_ && flight_;
  };
  RequestOptions options = RequestOptions::carrying(auth);
  options.showLoader = flight_->showLoader;
  options.reportFailure = false;  // the session tells the player itself, once
  options.onNoReply = [failure](ServiceFailure why) { *failure = why; };
  web->APIRequest(
      base, path, RequestMethod::Post, std::move(parameters),
      [current, onReply = std::move(onReply)](const std::string& body, int64_t status) {
        if (current()) onReply(body, status);
      },
      [this, current, failure](const std::string&) {
        if (current()) land(unavailable(*failure));
      },
      std::move(options));
}

void Session::land(SessionResult result) {
  if (!flight_) return;
  // Taken out before any event or callback, so that a listener calling whenValid() starts a new
  // flight and is not added to the finished one.
  const Flight landed = std::move(*flight_);
  flight_.reset();
  switch (result.outcome) {
    case SessionOutcome::Valid:
      retryDelay_ = 0;
      // A plain check that succeeds again stays silent. The event is for a new game token, renewed
      // tokens or the first success after a sign-in or a failure.
      if (landed.gameLogin || landed.renewed || !confirmedOnce_) {
        confirmedOnce_ = true;
        confirmed_.emit();
      }
      break;
    case SessionOutcome::Unavailable:
      confirmedOnce_ = false;
      // Remembers the missed game login, so that the next flight makes it even if its caller asks
      // for a check alone.
      gameLoginOwed_ = gameLoginOwed_ || landed.gameLogin;
      if (!landed.quiet) problem_.emit(playerMessage(result.failure));
      scheduleRetry();
      break;
    case SessionOutcome::Outdated:
    case SessionOutcome::SignedOut:
      break;
  }
  for (const auto& waiting : landed.waiting) {
    if (waiting) waiting(result);
  }
}

// With a first delay of 5 and a longest of 60 the waits are 5, 10, 20, 40, 60 and 60 again; a
// Valid landing sets retryDelay_ back to 0 and so to the start.
void Session::scheduleRetry() {
  retryDelay_ = retryDelay_ <= 0 ? def_.firstRetrySeconds : std::min(2 * retryDelay_, def_.longestRetrySeconds);
  retryAt_ = time().realClock() + retryDelay_;
}

// Clears the tokens and the user but does not end the flight: the caller must land it right after.
// Listeners of signedOut_ therefore hear of it before the waiting callers do.
void Session::signOut(SignOutReason reason) {
  ++generation_;
  retryAt_.reset();
  gameLoginOwed_ = false;
  confirmedOnce_ = false;
  GameDataManager::EnsureLoaded();
  GameDataManager::playerAttributes->authData.reset();
  GameDataManager::playerAttributes->AuthToken.reset();
  // Comes after the two resets, so that the saved profile no longer holds the tokens.
  GameDataManager::ClearUser();  // saves; the hero choice stays
  signedOut_.emit(reason);
}

}  // namespace petrun::game
