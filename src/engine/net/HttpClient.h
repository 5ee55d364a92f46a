#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace petrun::engine {

enum class HttpMethod { Get, Post, Delete };

/// Why a transfer produced no HTTP reply.
enum class TransportFailure {
  None,          ///< an HTTP reply arrived (any status)
  NotReachable,  ///< the host could not be resolved or connected to
  Tls,           ///< handshake failed or the certificate was refused
  Timeout,       ///< connect or whole-request time limit reached
  InvalidUrl,    ///< not an absolute http(s) address
  Other,
};

/// Decides whether the server's leaf certificate (DER bytes) is accepted. Runs during the TLS
/// handshake, inside HttpClient::poll, on the main thread; it must not start or poll requests.
using CertificateCheck = std::function<bool(std::span<const std::uint8_t> certificateDer)>;

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;  ///< absolute http:// or https:// address, query included
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  ///< sent for POST only
  /// When set it replaces the ordinary CA validation, and the request gets a fresh connection
  /// with no TLS session reuse, so the check runs on every request.
  CertificateCheck certificateCheck;
  /// Largest reply body this request takes, in bytes; 0: the client's own limit.
  std::size_t maxReplyBytes = 0;
};

struct HttpReply {
  long status = 0;  ///< HTTP status; 0 when failure is not None
  std::string body;
  TransportFailure failure = TransportFailure::None;
  std::string errorText;  ///< the transfer's own description of the failure; empty on success
};

/// Non-blocking HTTP transfers driven by the frame loop.
///
/// Responsible for running many requests at once without blocking the caller: send() only
/// queues, poll() (once per frame) advances every transfer and runs the completion callbacks of
/// those that finished. A completion never runs inside send(), so it always arrives in a later
/// poll, on the thread that polls.
class HttpClient {
 public:
  using Completion = std::function<void(const HttpReply&)>;

  virtual ~HttpClient() = default;
  /// Queues the request; onComplete runs exactly once from a later poll() (it may send again).
  virtual void send(HttpRequest request, Completion onComplete) = 0;
  virtual void poll() = 0;
  virtual std::size_t inFlight() const = 0;
};

}  // namespace petrun::engine
