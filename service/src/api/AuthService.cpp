/*
 * Signs players in with a mailed code and manages the access, refresh and game tokens that follow.
 * login stores a code, authenticate trades it for an access and refresh pair, refresh replaces
 * that pair, and gameLogin trades an access token for a game token that gameCaller later resolves.
 * A sign-in id ties these tokens together so they can be ended as a group. Storage receives codes
 * and tokens as hashes, except for a successor pair, which is sealed with the refresh token it
 * replaced. Each call reads the clock once and uses that time throughout.
 */
#include "api/AuthService.h"

#include <algorithm>

#include "api/FormReader.h"
#include "core/Crypto.h"
#include "core/Validation.h"

namespace petrun::service {

namespace {
constexpr int kCodeDigits = 6;
constexpr std::size_t kTokenBytes = 32;  ///< 256 bits
constexpr std::size_t kMaxEmailField = 254;
constexpr std::size_t kSigninBytes = 16;

Refusal badToken() { return {401, "ERR_TOKEN", ""}; }

std::string codeHash(const std::string& salt, const std::string& code) { return crypto::sha256Hex(salt + code); }

// Accepts exactly 64 lower-case hex digits. Checking this first spares storage a lookup for
// malformed text.
bool isToken(const std::string& text) {
  return text.size() == kTokenBytes * 2 &&
         text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Holds only for 0-9 and a-f: "a" gives 10, but "A" would give -22 and index outside the digit
// table in xorHex.
int hexValue(char digit) { return digit <= '9' ? digit - '0' : digit - 'a' + 10; }

/// The digit-wise exclusive or of two lower-case hex texts of the same length.
std::string xorHex(const std::string& a, const std::string& b) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(a.size(), '0');
  // For example "a" with "3" is 1010 xor 0011 = 1001, so "9". Applying the same pad twice gives
  // the first text back, so this function both seals and opens.
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) out[i] = kDigits[hexValue(a[i]) ^ hexValue(b[i])];
  return out;
}

/// A one-time pad of two tokens' length drawn from the refresh token that the pair replaces:
/// only a holder of that token can open what is sealed with it.
std::string successorPad(const std::string& refreshToken) {
  // Two digests of 64 hex digits make 128, the length of an access and a refresh token joined. The
  // labels differ so the halves do too; changing them would make stored successors unreadable.
  return crypto::hmacSha256Hex(refreshToken, "successor 1") + crypto::hmacSha256Hex(refreshToken, "successor 2");
}

ApiReply codeSent(int64_t validForMs) {
  // Whole seconds, rounded down: 59999 ms is reported as 59, and a time already past as 0.
  return ApiReply::json({{"success", "Code sent"}, {"expiresIn", std::max<int64_t>(validForMs, 0) / 1000}});
}

/// The address of a form field, checked and lower-cased; records a problem otherwise.
std::optional<std::string> emailField(FormReader& reader) {
  const auto text = reader.text("email", kMaxEmailField, true);
  if (!text) return std::nullopt;
  auto email = validation::normalizedEmail(*text);
  if (!email) reader.refuse("ERR_FIELD", "email");
  return email;
}
}  // namespace

AuthService::AuthService(const ServiceConfig& config, Storage& storage, CodeDelivery& delivery,
                         std::string clientSecret, Clock clock)
    : config_(config),
      storage_(storage),
      delivery_(delivery),
      clientSecret_(std::move(clientSecret)),
      clock_(std::move(clock)),
      limits_(config) {}

std::optional<Refusal> AuthService::versionProblem(const Form& form) const {
  FormReader reader(form);
  const auto platform = reader.text("platform", 32, true);
  const auto version = reader.text("version", 32, true);
  if (reader.problem()) return reader.problem();
  // The checks run in a fixed order: an unknown platform or unreadable version is a 400, and only
  // a readable version below the minimum gets 426. Equal to the minimum is accepted.
  const auto minimum = config_.minVersion.find(*platform);
  if (minimum == config_.minVersion.end()) return Refusal{400, "ERR_FIELD", "platform"};
  const auto parsed = validation::parseDottedVersion(*version);
  if (!parsed) return Refusal{400, "ERR_FIELD", "version"};
  const auto required = validation::parseDottedVersion(minimum->second);
  if (required && validation::compareDottedVersions(*parsed, *required) < 0) return Refusal{426, "ERR_OLDVERSION", ""};
  return std::nullopt;
}

ApiReply AuthService::login(const Form& form, const std::string& client) {
  FormReader reader(form);
  const auto email = emailField(reader);
  if (reader.problem()) return ApiReply::refused(*reader.problem());
  if (const auto problem = versionProblem(form)) return ApiReply::refused(*problem);
  const int64_t now = clock_();
  CodeMail mail;
  // The limiter decides inside the transaction and reports through mail whether a code is to be
  // sent and when it expires. No code is made or stored yet.
  const auto limited = storage_.transaction(true, [&](StorageSession& s) {
    const auto pending = s.code(*email);
    return limits_.codeRequest(s, *email, client, pending ? &*pending : nullptr, now, mail);
  });
  if (limited) return ApiReply::refused(*limited);
  // Answered just like a real sending, with the time left, though no new code goes out.
  if (!mail.send) return codeSent(mail.expiresMs - now);

  const std::string code = crypto::randomDigits(kCodeDigits);
  const std::string salt = crypto::randomHex(16);
  // The code already sent stays valid until its successor has reached the player.
  if (!delivery_.deliver(*email, code)) return ApiReply::refused({503, "ERR_DELIVERY", ""});
  storage_.transaction(true, [&](StorageSession& s) {
    s.saveCode(CodeRecord{*email, salt, codeHash(salt, code), mail.expiresMs, client, 0, 0});
  });
  return codeSent(mail.expiresMs - now);
}

ApiReply AuthService::authenticate(const Form& form, const std::string& client) {
  FormReader reader(form);
  const auto email = emailField(reader);
  const auto code = reader.text("token", kCodeDigits, true);
  // The reader only caps the length, so "123" gets this far and is refused here. The problem test
  // must come first: code may be empty when the field was missing.
  if (!reader.problem() && (code->size() != kCodeDigits || code->find_first_not_of("0123456789") != std::string::npos)) {
    reader.refuse("ERR_FIELD", "token");
  }
  if (reader.problem()) return ApiReply::refused(*reader.problem());

  const int64_t now = clock_();
  return storage_.transaction(true, [&](StorageSession& s) {
    auto pending = s.code(*email);
    // Expiry is tested before the guess limits, so an expired code is removed without counting as
    // a wrong guess. A code is already expired at the exact millisecond of expiresMs.
    if (pending && pending->expiresMs <= now) {
      s.deleteCode(*email);
      return ApiReply::refused({401, "ERR_CODE_EXPIRED", ""});
    }
    // Comes before the comparison, so even the right code is refused while a limit holds.
    if (const auto limited = limits_.mayGuess(s, *email, pending ? &*pending : nullptr, client, now)) {
      return ApiReply::refused(*limited);
    }
    // No pending code and a wrong code share this branch and its reply, so the answer does not
    // tell them apart.
    if (!pending || !crypto::constantTimeEquals(codeHash(pending->salt, *code), pending->hash)) {
      limits_.wrongGuess(s, *email, pending ? &*pending : nullptr, client, now);
      // pending is a local copy, so what wrongGuess changes in it lasts only if it is saved here.
      if (pending) s.saveCode(*pending);
      return ApiReply::refused({401, "ERR_CODE", ""});
    }
    // Removed before tokens are issued, so a code signs in once. The new random id below keeps
    // this sign-in separate from the player's others.
    s.deleteCode(*email);
    const int64_t playerId = s.playerForEmail(*email, now, config_.livesMax);
    return ApiReply::json({{"data", issueSessionTokens(s, playerId, crypto::randomHex(kSigninBytes), now)}});
  });
}

ApiReply AuthService::check(const Form& form, const std::string& bearer) {
  // The version comes first, so an outdated app is told to update even when its token is no longer
  // good.
  if (const auto problem = versionProblem(form)) return ApiReply::refused(*problem);
  if (!isToken(bearer)) return ApiReply::refused(badToken());
  const int64_t now = clock_();
  const bool valid = storage_.read([&](StorageSession& s) {
    return s.token(crypto::sha256Hex(bearer), TokenKind::Access, now).has_value();
  });
  if (!valid) return ApiReply::refused(badToken());
  return ApiReply::json({{"success", "OK"}});
}

ApiReply AuthService::refresh(const Form& form) {
  FormReader reader(form);
  const auto token = reader.text("refresh_token", kTokenBytes * 2, true);
  if (reader.problem()) return ApiReply::refused(*reader.problem());
  if (!isToken(*token)) return ApiReply::refused(badToken());
  const int64_t now = clock_();
  // Three outcomes: a first use issues a new pair, a repeat soon after returns that same pair, and
  // any other reuse ends the sign-in.
  return storage_.transaction(true, [&](StorageSession& s) {
    const std::string hash = crypto::sha256Hex(*token);
    const auto use = s.useRefreshToken(hash, now);
    if (!use) return ApiReply::refused(badToken());
    if (!use->alreadyUsed) {
      // Must come before issuing: the new pair carries the same sign-in id, so ending access
      // tokens afterwards would end the new one as well.
      s.endSignin(use->signin, TokenKind::Access);
      nlohmann::json pair = issueSessionTokens(s, use->playerId, use->signin, now);
      // Stored under the old token's hash, so a client that lost this reply can send the old token
      // again and receive the same pair.
      s.saveSuccessor(hash, xorHex(pair["access_token"].get<std::string>() + pair["refresh_token"].get<std::string>(),
                                   successorPad(*token)));
      return ApiReply::json({{"data", std::move(pair)}});
    }
    if (auto pair = repeatedSuccessor(s, *token, *use, now)) return ApiReply::json({{"data", std::move(*pair)}});
    // A used token outside the allowed repeat ends the sign-in itself, so whoever holds the newer
    // pair must sign in again too.
    s.endSignin(use->signin);
    return ApiReply::refused(badToken());
  });
}

std::optional<nlohmann::json> AuthService::repeatedSuccessor(StorageSession& s, const std::string& token,
                                                             const RefreshUse& use, int64_t nowMs) const {
  // The successor must be 4 * 32 = 128 digits, which also rules out an empty one. The grace limit
  // is inclusive: if it were 10000 ms, a repeat after exactly 10000 ms would still pass.
  if (use.usedMs <= 0 || nowMs - use.usedMs > config_.refreshGraceMs || use.successor.size() != 4 * kTokenBytes) {
    return std::nullopt;
  }
  const std::string opened = xorHex(use.successor, successorPad(token));
  // Digits 0 to 63 are the access token and 64 to 127 the refresh token, the order in which
  // refresh joined them.
  const std::string access = opened.substr(0, 2 * kTokenBytes);
  const std::string refresh = opened.substr(2 * kTokenBytes);
  // Only while the successor is the sign-in's newest, unused refresh token: once it has been
  // used, the earlier one in other hands is a copy.
  if (!s.token(crypto::sha256Hex(refresh), TokenKind::Refresh, nowMs)) return std::nullopt;
  // Nothing new is issued or saved, so the repeated pair keeps its first expiry times.
  return nlohmann::json{{"access_token", access}, {"refresh_token", refresh}};
}

ApiReply AuthService::logout(const std::string& bearer) {
  if (!isToken(bearer)) return ApiReply::refused(badToken());
  const int64_t now = clock_();
  return storage_.transaction(true, [&](StorageSession& s) {
    const auto owner = s.token(crypto::sha256Hex(bearer), TokenKind::Access, now);
    if (!owner) return ApiReply::refused(badToken());
    // Ends the whole sign-in, not just the presented token.
    s.endSignin(owner->signin);
    return ApiReply::json({{"success", "OK"}});
  });
}

ApiReply AuthService::gameLogin(const Form& form, const std::string& bearer) {
  FormReader reader(form);
  const auto clientId = reader.text("client_id", 64, true);
  const auto secret = reader.text("client_secret", 256, true);
  const auto email = emailField(reader);
  if (reader.problem()) return ApiReply::refused(*reader.problem());
  // The single & runs both comparisons whatever the first gives, so the time taken does not show
  // which value was wrong.
  const bool clientOk = crypto::constantTimeEquals(*clientId, config_.clientId) &
                        crypto::constantTimeEquals(*secret, clientSecret_);
  if (!clientOk) return ApiReply::refused({401, "ERR_CLIENT", ""});
  if (!isToken(bearer)) return ApiReply::refused(badToken());

  const int64_t now = clock_();
  return storage_.transaction(true, [&](StorageSession& s) {
    // The access token's row stays locked, so one sign-in's game logins take turns.
    const auto owner = s.token(crypto::sha256Hex(bearer), TokenKind::Access, now);
    // The address was already lower-cased by emailField, so the comparison is exact. A token of
    // another player gets the same answer as an unknown one.
    if (!owner || owner->email != *email) return ApiReply::refused(badToken());
    // Trims to one below the limit to make room for the token issued next: with a limit of 3, at
    // most 2 stay. The new one is numbered one above the newest, which relies on logins taking
    // turns.
    const int64_t newest = s.trimGameTokens(owner->signin, config_.gameTokensPerSignin - 1);
    return ApiReply::json(
        {{"auth_token", issueToken(s, TokenKind::Game, owner->playerId, owner->signin, now, newest + 1)}});
  });
}

// An empty result makes the game route answer "Invalid Token", whether the text was malformed or
// the token not found.
std::optional<Caller> AuthService::gameCaller(const std::string& token) {
  if (!isToken(token)) return std::nullopt;
  const int64_t now = clock_();
  auto player = storage_.read([&](StorageSession& s) { return s.gamePlayer(crypto::sha256Hex(token), now); });
  if (!player) return std::nullopt;
  // The id and address are copied out first because player is moved into the result and must not
  // be read after that.
  const int64_t id = player->profile.id;
  std::string email = player->profile.email;
  return Caller{id, std::move(email), std::move(*player)};
}

void AuthService::purgeExpired() {
  const int64_t now = clock_();
  // The cut-off goes back by the longest of these spans, so a row that one of them still counts is
  // kept: with spans of 60000 and 3600000 ms it lies 3600000 ms back. A new limit window must be
  // added here.
  const int64_t longestWindow =
      std::max({config_.loginPerAddress.windowMs, config_.loginPerClient.windowMs,
                config_.authenticatePerAddress.windowMs, config_.authenticatePerClient.windowMs,
                config_.accountDelay.windowMs, config_.codeTtlMs});
  storage_.transaction(true, [&](StorageSession& s) { s.purgeExpired(now, now - longestWindow); });
}

nlohmann::json AuthService::issueSessionTokens(StorageSession& s, int64_t playerId, const std::string& signin,
                                               int64_t nowMs) {
  return {{"access_token", issueToken(s, TokenKind::Access, playerId, signin, nowMs)},
          {"refresh_token", issueToken(s, TokenKind::Refresh, playerId, signin, nowMs)}};
}

std::string AuthService::issueToken(StorageSession& s, TokenKind kind, int64_t playerId, const std::string& signin,
                                    int64_t nowMs, int64_t issued) {
  // Any kind other than Access or Refresh gets the game token lifetime, so a new kind needs its
  // own case.
  const int64_t ttl = kind == TokenKind::Access    ? config_.accessTtlMs
                      : kind == TokenKind::Refresh ? config_.refreshTtlMs
                                                   : config_.gameTokenTtlMs;
  std::string token = crypto::randomHex(kTokenBytes);
  // Only the hash is saved; the plain token exists in the return value alone and cannot be looked
  // up again later.
  s.saveToken(crypto::sha256Hex(token), kind, playerId, signin, nowMs + ttl, issued);
  return token;
}

}  // namespace petrun::service
