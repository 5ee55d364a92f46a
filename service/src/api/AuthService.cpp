#include "api/AuthService.h"

#include "api/FormReader.h"
#include "core/Crypto.h"
#include "core/Validation.h"

namespace petrun::service {

namespace {
constexpr int kCodeDigits = 6;
constexpr std::size_t kTokenBytes = 32;  ///< 256 bits
constexpr std::size_t kMaxEmailField = 254;

Refusal rateLimited() { return {429, "ERR_RATE_LIMIT", ""}; }
Refusal badToken() { return {401, "ERR_TOKEN", ""}; }

std::string codeHash(const std::string& salt, const std::string& code) { return crypto::sha256Hex(salt + code); }

bool isToken(const std::string& text) {
  return text.size() == kTokenBytes * 2 &&
         text.find_first_not_of("0123456789abcdef") == std::string::npos;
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
      clock_(clock),
      loginPerAddress_(config.loginPerAddress, clock),
      loginPerClient_(config.loginPerClient, clock),
      authenticatePerAddress_(config.authenticatePerAddress, clock),
      authenticatePerClient_(config.authenticatePerClient, clock) {}

std::optional<Refusal> AuthService::versionProblem(const Form& form) const {
  FormReader reader(form);
  const auto platform = reader.text("platform", 32, true);
  const auto version = reader.text("version", 32, true);
  if (reader.problem()) return reader.problem();
  const auto minimum = config_.minVersion.find(*platform);
  if (minimum == config_.minVersion.end()) return Refusal{400, "ERR_FIELD", "platform"};
  const auto parsed = validation::parseVersion(*version);
  if (!parsed) return Refusal{400, "ERR_FIELD", "version"};
  const auto required = validation::parseVersion(minimum->second);
  if (required && validation::compareVersions(*parsed, *required) < 0) return Refusal{426, "ERR_OLDVERSION", ""};
  return std::nullopt;
}

ApiReply AuthService::login(const Form& form, const std::string& clientAddress) {
  FormReader reader(form);
  const auto email = emailField(reader);
  if (reader.problem()) return ApiReply::refused(*reader.problem());
  if (const auto problem = versionProblem(form)) return ApiReply::refused(*problem);
  if (!loginPerClient_.allow(clientAddress) || !loginPerAddress_.allow(*email)) {
    return ApiReply::refused(rateLimited());
  }

  const std::string code = crypto::randomDigits(kCodeDigits);
  const std::string salt = crypto::randomHex(16);
  // The code already sent stays valid until its successor has reached the player.
  if (!delivery_.deliver(*email, code)) return ApiReply::refused({503, "ERR_DELIVERY", ""});
  const int64_t now = clock_();
  storage_.transaction(true, [&](StorageSession& s) {
    s.saveCode(CodeRecord{*email, salt, codeHash(salt, code), now + config_.codeTtlMs, 0});
  });
  return ApiReply::json({{"success", "Code sent"}});
}

ApiReply AuthService::authenticate(const Form& form, const std::string& clientAddress) {
  FormReader reader(form);
  const auto email = emailField(reader);
  const auto code = reader.text("token", kCodeDigits, true);
  if (!reader.problem() && (code->size() != kCodeDigits || code->find_first_not_of("0123456789") != std::string::npos)) {
    reader.refuse("ERR_FIELD", "token");
  }
  if (reader.problem()) return ApiReply::refused(*reader.problem());
  if (!authenticatePerClient_.allow(clientAddress) || !authenticatePerAddress_.allow(*email)) {
    return ApiReply::refused(rateLimited());
  }

  const int64_t now = clock_();
  return storage_.transaction(true, [&](StorageSession& s) {
    auto pending = s.code(*email);
    if (!pending) return ApiReply::refused({401, "ERR_CODE", ""});
    if (pending->expiresMs <= now) {
      s.deleteCode(*email);
      return ApiReply::refused({401, "ERR_CODE_EXPIRED", ""});
    }
    if (pending->failures >= config_.codeMaxFailures) return ApiReply::refused({401, "ERR_CODE_LOCKED", ""});
    if (!crypto::constantTimeEquals(codeHash(pending->salt, *code), pending->hash)) {
      ++pending->failures;
      s.saveCode(*pending);
      return ApiReply::refused({401, "ERR_CODE", ""});
    }
    s.deleteCode(*email);
    const int64_t playerId = s.playerForEmail(*email, now, config_.livesMax);
    return ApiReply::json({{"data", issueSessionTokens(s, playerId, now)}});
  });
}

ApiReply AuthService::check(const Form& form, const std::string& bearer) {
  if (const auto problem = versionProblem(form)) return ApiReply::refused(*problem);
  if (!isToken(bearer)) return ApiReply::refused(badToken());
  const int64_t now = clock_();
  const bool valid = storage_.transaction(false, [&](StorageSession& s) {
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
  return storage_.transaction(true, [&](StorageSession& s) {
    const auto playerId = s.takeToken(crypto::sha256Hex(*token), TokenKind::Refresh, now);
    if (!playerId) return ApiReply::refused(badToken());
    return ApiReply::json({{"data", issueSessionTokens(s, *playerId, now)}});
  });
}

ApiReply AuthService::gameLogin(const Form& form, const std::string& bearer) {
  FormReader reader(form);
  const auto clientId = reader.text("client_id", 64, true);
  const auto secret = reader.text("client_secret", 256, true);
  const auto email = emailField(reader);
  if (reader.problem()) return ApiReply::refused(*reader.problem());
  const bool clientOk = crypto::constantTimeEquals(*clientId, config_.clientId) &
                        crypto::constantTimeEquals(*secret, clientSecret_);
  if (!clientOk) return ApiReply::refused({401, "ERR_CLIENT", ""});
  if (!isToken(bearer)) return ApiReply::refused(badToken());

  const int64_t now = clock_();
  return storage_.transaction(true, [&](StorageSession& s) {
    const auto owner = s.token(crypto::sha256Hex(bearer), TokenKind::Access, now);
    if (!owner || owner->email != *email) return ApiReply::refused(badToken());
    return ApiReply::json({{"auth_token", issueToken(s, TokenKind::Game, owner->playerId, now)}});
  });
}

std::optional<Caller> AuthService::gameCaller(const std::string& token) {
  if (!isToken(token)) return std::nullopt;
  const int64_t now = clock_();
  const auto owner = storage_.transaction(false, [&](StorageSession& s) {
    return s.token(crypto::sha256Hex(token), TokenKind::Game, now);
  });
  if (!owner) return std::nullopt;
  return Caller{owner->playerId, owner->email};
}

void AuthService::purgeExpired() {
  const int64_t now = clock_();
  storage_.transaction(true, [&](StorageSession& s) { s.purgeExpired(now); });
}

nlohmann::json AuthService::issueSessionTokens(StorageSession& s, int64_t playerId, int64_t nowMs) {
  return {{"access_token", issueToken(s, TokenKind::Access, playerId, nowMs)},
          {"refresh_token", issueToken(s, TokenKind::Refresh, playerId, nowMs)}};
}

std::string AuthService::issueToken(StorageSession& s, TokenKind kind, int64_t playerId, int64_t nowMs) {
  const int64_t ttl = kind == TokenKind::Access    ? config_.accessTtlMs
                      : kind == TokenKind::Refresh ? config_.refreshTtlMs
                                                   : config_.gameTokenTtlMs;
  std::string token = crypto::randomHex(kTokenBytes);
  s.saveToken(crypto::sha256Hex(token), kind, playerId, nowMs + ttl);
  return token;
}

}  // namespace petrun::service
