#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/net/HttpClient.h"

namespace petrun::platform {

struct CurlHttpClientDef {
  /// Limit for resolving, connecting and the TLS handshake of one request.
  std::chrono::milliseconds connectTimeout{10'000};
  /// Limit for the whole request, reply included.
  std::chrono::milliseconds requestTimeout{30'000};
  /// Largest reply body taken, in bytes, unless the request sets its own; a longer one ends the
  /// transfer as a failure, so a reply of megabytes is neither kept in memory nor parsed on the
  /// main thread.
  std::size_t maxReplyBytes = 1u << 20;
  /// PEM file of trusted CAs for requests without a certificate check; empty: the system's store.
  std::filesystem::path caFile;
};

/// HTTP transfers on libcurl's multi interface, advanced by poll() once per frame.
///
/// Responsible for turning HttpRequests into libcurl transfers (one fresh easy handle per request),
/// running a request's certificate check inside the OpenSSL handshake, bounding reply bodies,
/// classifying failures, and
/// delivering each reply from poll(). Destroying the client aborts what is in flight without
/// calling completions.
class CurlHttpClient final : public engine::HttpClient {
 public:
  explicit CurlHttpClient(CurlHttpClientDef def = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  void send(engine::HttpRequest request, Completion onComplete) override;
  void poll() override;
  std::size_t inFlight() const override;

  struct Transfer;

 private:
  void startTransfer(std::unique_ptr<Transfer> transfer);
  void deliverRefused();
  void deliverFinished();
  std::unique_ptr<Transfer> takeTransfer(const Transfer* transfer);

  CurlHttpClientDef def_;
  void* multi_;  // CURLM*, kept opaque so this header needs no curl include
  std::vector<std::unique_ptr<Transfer>> running_;
  std::vector<std::unique_ptr<Transfer>> refused_;  ///< never started; complete on the next poll
};

}  // namespace petrun::platform
