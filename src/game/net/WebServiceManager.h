#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "engine/core/PersistentSingleton.h"

#include "game/net/CredentialsProvider.h"
#include "game/net/RequestMethod.h"
#include "game/net/RequestParameters.h"
#include "game/state/RequestCallbacks.h"
#include "game/state/Settings.h"

namespace petrun::engine {
class CertificateReader;
class HttpClient;
class Log;
class NetworkReachability;
struct HttpReply;
struct HttpRequest;
}  // namespace petrun::engine

namespace petrun::game {

class PinnedCertificateHandler;

/// How one request is sent besides its address and parameters.
struct RequestOptions {
  /// The credential it carries; the pipeline gets it from its CredentialsProvider when it sends.
  Auth auth = Auth::None;
  /// Show the busy indicator while it runs.
  bool showLoader = true;
  /// Tell the player (through errorText) when it gets no reply; off for a caller that says so itself.
  bool reportFailure = true;
  /// Told why, before onFail, when the request got no usable reply from the transfer or the
  /// renewal of its game token.
  std::function<void(ServiceFailure)> onNoReply;
  /// When not empty, sent as the "Idempotency-Key" header: the service applies a change sent
  /// again under the same key once and answers the repeat as the first.
  std::string idempotencyKey;

  /// The defaults, carrying the credential `kind`.
  static RequestOptions carrying(Auth kind) {
    RequestOptions options;
    options.auth = kind;
    return options;
  }
};

struct WebServiceManagerDef {
  /// Carries the transfers; polled once per frame by the app's loop and outliving the manager.
  /// Replies, and so every callback of APIRequest, arrive from that poll, never inside APIRequest.
  engine::HttpClient* http = nullptr;
  /// Reads the keys of presented certificates for pinning; outlives the manager.
  const engine::CertificateReader* certificates = nullptr;
  /// Asked after a transfer failed whether the device has a network at all; outlives the
  /// manager. Without it every failure is taken to have had a network.
  const engine::NetworkReachability* reachability = nullptr;
  /// The credentials requests declare, and new game tokens; outlives the manager. Required.
  CredentialsProvider* credentials = nullptr;
  /// Addresses, pinned key and the pinning and debug switches.
  Settings settings;
  /// Request, reply and error lines; outlives the manager. Required.
  engine::Log* log = nullptr;
};

/// The one way the game talks to its REST service.
///
/// Responsible for the request envelope: resolving a base selector ("GS", "Auth", "WithoutAuth")
/// to its address, encoding parameters as a form body or a query, the content-type header and
/// the credential the request declares (taken from the CredentialsProvider, never from the
/// caller), key pinning per service, the busy indicator, and handing the reply back (any HTTP
/// status goes to onSuccess; only a transport failure goes to onFail with "notDone"). A game
/// request answered "Invalid Token" waits for one renewal of the game token and is repeated once;
/// a second refusal, or a renewal that fails, ends it as a failure. It tells whoever listens when
/// a request that wants the busy indicator starts (`busy`), when a reply, error or DELETE
/// completion arrives (`idle`) and which text the player should see about a failed request
/// (`errorText`, the player's words of playerMessage; the transfer's own text goes to the log);
/// the persistent-services builder connects them to the busy indicator and the message bar.
/// Addresses, the pin and the switches come from the deployment settings. Main thread only.
class WebServiceManager final : public engine::PersistentSingleton<WebServiceManager> {
 public:
  PETRUN_COMPONENT(WebServiceManager)

  using ResponseHandler = std::function<void(const nlohmann::json& reply, const std::string& path)>;
  using ErrorHandler = std::function<void(const std::string& error)>;

  /// Throws std::invalid_argument when a required facility of `def` is missing.
  explicit WebServiceManager(WebServiceManagerDef def);
  /// Adds the default handlers: the debug print of replies and the error text for the player.
  void start() override;

  /// Raised when a request that shows the busy indicator is submitted.
  engine::Event<>& busy() { return busy_; }
  /// Raised when a reply, an error or a DELETE completion arrives; one ends the indicator of all.
  engine::Event<>& idle() { return idle_; }
  /// Raised with the text to show the player (red) for a failed request.
  engine::Event<const std::string&>& errorText() { return errorText_; }

  /// Attach the pinned-key check to every request (the settings give the initial value).
  bool SSLPinning = true;
  /// Log requests, replies and errors (tokens and secrets masked).
  bool debug = false;

  void APIRequest(std::string base, std::string path, RequestMethod method, RequestParameters parameters,
                  OnSuccess onSuccess, OnFail onFail, RequestOptions options = {});

  int addResponseHandler(ResponseHandler handler);
  void removeResponseHandler(int id);
  int addErrorHandler(ErrorHandler handler);
  void removeErrorHandler(int id);

  void RaiseOnWebServiceResponse(const nlohmann::json& reply, const std::string& path);
  /// Logs the transfer's `error` and, when `tellPlayer`, raises the player's message for `failure`.
  void RaiseOnWebServiceError(const std::string& error, const std::string& path, ServiceFailure failure,
                              bool tellPlayer = true);

 private:
  struct RequestState;
  using StatePtr = std::shared_ptr<RequestState>;

  void submit(StatePtr state);
  void WaitForRequest(StatePtr state);
  engine::HttpRequest buildRequest(const RequestState& state) const;
  void addHeaders(engine::HttpRequest& request, const RequestState& state) const;
  void handleReply(const StatePtr& state, const engine::HttpReply& reply);
  /// The body as a JSON object; an empty object when it is not one.
  nlohmann::json replyObject(const std::string& body) const;
  void renewAndRepeat(const StatePtr& refused);
  void endRefusedCycle(const RequestState& refused);
  const std::string& baseAddress(std::string_view selector) const;
  void logParameters(const RequestParameters& parameters) const;
  void debugLog(std::string_view text) const;
  void PrintResponse(const nlohmann::json& reply) const;
  void ShowServiceError(const std::string& error) const;

  engine::Log& log() const { return *def_.log; }

  WebServiceManagerDef def_;
  engine::Event<> busy_, idle_;
  engine::Event<const std::string&> errorText_;
  std::string baseURLGS_, baseURLAuth_, baseURLWithoutAuth_;
  std::shared_ptr<PinnedCertificateHandler> authServiceHandler_, gameServiceHandler_;
  int nextHandlerId_ = 1;
  std::vector<std::pair<int, ResponseHandler>> onWebServiceResponse_;
  std::vector<std::pair<int, ErrorHandler>> onWebServiceError_;
  /// Replies that arrive after the manager is gone find this expired and are dropped.
  std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace petrun::game
