#include "game/net/WebServiceManager.h"

#include <algorithm>
#include <array>

#include <stdexcept>

#include "common/JsonText.h"
#include "engine/net/CertificateReader.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetworkReachability.h"
#include "engine/net/UrlEncoding.h"
#include "engine/services/Log.h"
#include "game/net/PinnedCertificateHandler.h"
#include "protocol/TokenText.h"

namespace petrun::game {

using engine::HttpMethod;
using engine::HttpReply;
using engine::HttpRequest;
using engine::TransportFailure;

struct WebServiceManager::RequestState {
  std::string base;
  std::string address;
  std::string path;
  RequestMethod method = RequestMethod::Get;
  RequestParameters parameters;
  OnSuccess onSuccess;
  OnFail onFail;
  RequestOptions options;
  /// The repeat after a renewal of the game token: a further "Invalid Token" ends the cycle.
  bool refusalEndsCycle = false;
};

namespace {

constexpr std::string_view kInvalidToken = "Invalid Token";
constexpr std::string_view kErrorPrefix = "RaiseOnWebServiceError >- from the response of fucntion named as ";

bool isSecretField(std::string_view key) {
  static constexpr std::array<std::string_view, 5> secrets = {"client_secret", "refresh_token", "access_token",
                                                              "auth_token", "token"};
  return std::find(secrets.begin(), secrets.end(), key) != secrets.end();
}

std::vector<std::pair<std::string, std::string>> fieldsOf(const RequestParameters& parameters, bool maskSecrets) {
  std::vector<std::pair<std::string, std::string>> fields;
  fields.reserve(parameters.size());
  for (const auto& [key, value] : parameters) {
    const std::string text = requestValueText(value);
    fields.emplace_back(key, maskSecrets && isSecretField(key) ? protocol::maskToken(text) : text);
  }
  return fields;
}

std::string queryOf(const RequestParameters& parameters, bool maskSecrets) {
  if (parameters.empty()) return "";
  return "?" + engine::encodeForm(fieldsOf(parameters, maskSecrets));
}

std::string_view methodName(RequestMethod method) {
  switch (method) {
    case RequestMethod::Get: return "GET";
    case RequestMethod::Post: return "POST";
    case RequestMethod::Delete: return "DELETE";
  }
  return "";
}

bool isKnownMethod(RequestMethod method) { return !methodName(method).empty(); }

HttpMethod httpMethodOf(RequestMethod method) {
  switch (method) {
    case RequestMethod::Post: return HttpMethod::Post;
    case RequestMethod::Delete: return HttpMethod::Delete;
    case RequestMethod::Get: break;
  }
  return HttpMethod::Get;
}

WebServiceManagerDef checked(WebServiceManagerDef def) {
  if (!def.http || !def.certificates || !def.credentials || !def.log) {
    throw std::invalid_argument("WebServiceManagerDef needs http, certificates, credentials and log");
  }
  return def;
}

template <class Handler>
void removeHandler(std::vector<std::pair<int, Handler>>& handlers, int id) {
  std::erase_if(handlers, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace

WebServiceManager::WebServiceManager(WebServiceManagerDef def) : def_(checked(std::move(def))) {
  const Settings& settings = def_.settings;
  baseURLGS_ = settings.baseURLGS;
  baseURLAuth_ = settings.baseURLAuth;
  baseURLWithoutAuth_ = settings.baseURLWithoutAuth;
  SSLPinning = settings.sslPinning;
  debug = settings.debug;
  authServiceHandler_ = std::make_shared<PinnedCertificateHandler>("PK 1", settings.pinnedPublicKey, *def_.certificates, log());
  gameServiceHandler_ = std::make_shared<PinnedCertificateHandler>("PK 2", settings.pinnedPublicKey, *def_.certificates, log());
}

void WebServiceManager::start() {
  // Said once per app run (a later scene's copy never starts), in a form an operator can compare
  // with the certificate's: the key itself is 540 characters.
  log().info(SSLPinning ? "Service key pinned, SHA-256 " +
                              def_.certificates->fingerprint(def_.settings.pinnedPublicKey).value_or("unknown")
                        : std::string("Service key pinning is off"));
  addResponseHandler([this](const nlohmann::json& reply, const std::string&) { PrintResponse(reply); });
  addErrorHandler([this](const std::string& error) { ShowServiceError(error); });
}

void WebServiceManager::APIRequest(std::string base, std::string path, RequestMethod method,
                                   RequestParameters parameters, OnSuccess onSuccess, OnFail onFail,
                                   RequestOptions options) {
  auto state = std::make_shared<RequestState>();
  state->base = std::move(base);
  state->path = std::move(path);
  state->method = method;
  state->parameters = std::move(parameters);
  state->onSuccess = std::move(onSuccess);
  state->onFail = std::move(onFail);
  state->options = std::move(options);
  submit(std::move(state));
}

void WebServiceManager::submit(StatePtr state) {
  if (!isKnownMethod(state->method)) return;
  state->address = baseAddress(state->base);
  if (state->options.showLoader) busy_.emit();
  debugLog("API Request " + std::string(methodName(state->method)) + " >- " + state->address + state->path);
  WaitForRequest(std::move(state));
}

const std::string& WebServiceManager::baseAddress(std::string_view selector) const {
  static const std::string none;
  if (selector == "GS") return baseURLGS_;
  if (selector == "Auth") return baseURLAuth_;
  if (selector == "WithoutAuth") return baseURLWithoutAuth_;
  return none;
}

void WebServiceManager::WaitForRequest(StatePtr state) {
  debugLog("WaitForRequest() is " + state->path);
  HttpRequest request = buildRequest(*state);
  const std::weak_ptr<int> alive = lifetime_;
  def_.http->send(std::move(request), [this, alive, state](const HttpReply& reply) {
    if (!alive.expired()) handleReply(state, reply);
  });
}

HttpRequest WebServiceManager::buildRequest(const RequestState& state) const {
  HttpRequest request;
  request.method = httpMethodOf(state.method);
  request.url = state.address + state.path;
  if (state.method == RequestMethod::Get) {
    request.url += queryOf(state.parameters, false);
    if (!state.parameters.empty()) debugLog(queryOf(state.parameters, true));
  } else {
    logParameters(state.parameters);
    if (state.method == RequestMethod::Post) request.body = engine::encodeForm(fieldsOf(state.parameters, false));
  }
  addHeaders(request, state);
  if (SSLPinning) {
    const auto handler = state.base == "Auth" ? authServiceHandler_ : gameServiceHandler_;
    request.certificateCheck = [handler](std::span<const std::uint8_t> der) { return handler->ValidateCertificate(der); };
  }
  return request;
}

void WebServiceManager::logParameters(const RequestParameters& parameters) const {
  if (!debug) return;
  for (const auto& [key, value] : fieldsOf(parameters, true)) debugLog(key + " = " + value);
}

void WebServiceManager::addHeaders(HttpRequest& request, const RequestState& state) const {
  const Auth auth = state.options.auth;
  const std::string gameToken = auth == Auth::Game ? def_.credentials->token(Auth::Game) : "";
  const std::string bearerToken = auth == Auth::Access ? def_.credentials->token(Auth::Access) : "";
  debugLog("accessToken is = " + protocol::maskToken(gameToken));
  debugLog("bearerToken is = " + protocol::maskToken(bearerToken));
  request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  // A token with line breaks or spaces would add or bend headers: such a value is never sent.
  const auto addToken = [&](const char* header, const std::string& prefix, const std::string& token) {
    if (token.empty()) return;
    if (!protocol::isValidToken(token)) {
      log().error(std::string("token for ") + header + " is not printable text and is not sent");
      return;
    }
    request.headers.emplace_back(header, prefix + token);
  };
  addToken("x-access-token", "", gameToken);
  addToken("Authorization", "Bearer ", bearerToken);
  addToken("Idempotency-Key", "", state.options.idempotencyKey);
}

void WebServiceManager::handleReply(const StatePtr& state, const HttpReply& reply) {
  const bool transferred = reply.failure == TransportFailure::None;
  if (state->method == RequestMethod::Delete) {
    idle_.emit();
    if (transferred && state->onSuccess) state->onSuccess("done", reply.status);
  }
  if (!transferred) {
    const bool reachable = !def_.reachability || def_.reachability->isReachable(state->address + state->path);
    const ServiceFailure failure = failureOfTransfer(reply.failure, reachable);
    if (state->options.onNoReply) state->options.onNoReply(failure);
    if (state->onFail) state->onFail("notDone");
    RaiseOnWebServiceError(reply.errorText, state->path, failure, state->options.reportFailure);
    return;
  }
  if (debug) debugLog(protocol::maskTokensInJson(reply.body));
  const nlohmann::json object = replyObject(reply.body);
  if (reply.body == kInvalidToken && state->options.auth == Auth::Game) {
    log().info("Token Expired lets call for new token");
    if (state->refusalEndsCycle) {
      endRefusedCycle(*state);
    } else {
      renewAndRepeat(state);
    }
    return;
  }
  RaiseOnWebServiceResponse(object, state->path);
  if (state->onSuccess) state->onSuccess(reply.body, reply.status);
}

nlohmann::json WebServiceManager::replyObject(const std::string& body) const {
  nlohmann::json parsed = common::parseJson(body);
  if (parsed.is_object()) return parsed;
  if (debug && parsed.is_discarded()) log().error("reply is not JSON, or nests deeper than " + std::to_string(common::kMaxJsonDepth) + " levels");
  return nlohmann::json::object();
}

void WebServiceManager::renewAndRepeat(const StatePtr& refused) {
  const std::weak_ptr<int> alive = lifetime_;
  def_.credentials->renewGameToken(refused->options.showLoader, [this, alive, refused](const SessionResult& result) {
    if (alive.expired()) return;
    if (result.valid()) {
      auto repeat = std::make_shared<RequestState>(*refused);
      repeat->refusalEndsCycle = true;
      submit(std::move(repeat));
      return;
    }
    // The session has told the player already: that it could not renew, or that they were
    // signed out.
    const bool unavailable = result.outcome == SessionOutcome::Unavailable;
    if (unavailable && refused->options.onNoReply) refused->options.onNoReply(result.failure);
    if (refused->onFail) refused->onFail("notDone");
    RaiseOnWebServiceError(unavailable ? "the game token could not be renewed" : "", refused->path, result.failure,
                           false);
  });
}

void WebServiceManager::endRefusedCycle(const RequestState& refused) {
  if (refused.options.onNoReply) refused.options.onNoReply(ServiceFailure::Refused);
  if (refused.onFail) refused.onFail("notDone");
  RaiseOnWebServiceError(std::string(kInvalidToken), refused.path, ServiceFailure::Refused,
                         refused.options.reportFailure);
}

int WebServiceManager::addResponseHandler(ResponseHandler handler) {
  onWebServiceResponse_.emplace_back(nextHandlerId_, std::move(handler));
  return nextHandlerId_++;
}

void WebServiceManager::removeResponseHandler(int id) { removeHandler(onWebServiceResponse_, id); }

int WebServiceManager::addErrorHandler(ErrorHandler handler) {
  onWebServiceError_.emplace_back(nextHandlerId_, std::move(handler));
  return nextHandlerId_++;
}

void WebServiceManager::removeErrorHandler(int id) { removeHandler(onWebServiceError_, id); }

void WebServiceManager::RaiseOnWebServiceResponse(const nlohmann::json& reply, const std::string& path) {
  idle_.emit();
  const auto handlers = onWebServiceResponse_;  // a handler may remove itself
  for (const auto& [id, handler] : handlers) handler(reply, path);
}

void WebServiceManager::RaiseOnWebServiceError(const std::string& error, const std::string& path,
                                               ServiceFailure failure, bool tellPlayer) {
  idle_.emit();
  if (failure == ServiceFailure::NoNetwork) {
    log().info(std::string(kErrorPrefix) + path + "() and error is NotReachable");
  } else if (!error.empty()) {
    log().info(std::string(kErrorPrefix) + path +
               (error == "Error" ? "() and error is Check Internet" : "() and error is " + error));
  }
  if (!tellPlayer || failure == ServiceFailure::None) return;
  const std::string shown = playerMessage(failure);
  const auto handlers = onWebServiceError_;
  for (const auto& [id, handler] : handlers) handler(shown);
}

void WebServiceManager::debugLog(std::string_view text) const {
  if (debug) log().info(text);
}

void WebServiceManager::PrintResponse(const nlohmann::json& reply) const {
  if (debug) debugLog(protocol::maskTokensInJson(reply.dump()));
}

void WebServiceManager::ShowServiceError(const std::string& error) const {
  if (debug) log().error(error);
  errorText_.emit(error);
}

}  // namespace petrun::game
