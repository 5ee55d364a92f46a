#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"

namespace petrun::platform {

struct FetchHttpClientDef {
  /// Limit for the whole request, reply included.
  std::chrono::milliseconds requestTimeout{30'000};
  /// Largest reply body taken, in bytes, unless the request sets its own; the reading stops there
  /// and the transfer ends as a failure.
  std::size_t maxReplyBytes = 1u << 20;
};

/// HTTP transfers through the browser's fetch, on the page's own origin only.
///
/// Responsible for turning HttpRequests into fetch calls (same-origin mode, no caching, no
/// redirects), bounding their time and reply size, classifying failures, and delivering each
/// reply from poll(). A request for another origin is refused (InvalidUrl) without being sent.
/// The browser validates the service's certificate, so a request's certificateCheck is not run:
/// the page came from the same origin over the same TLS. Destroying the client aborts what is in
/// flight without calling completions. Main thread only.
class FetchHttpClient final : public engine::HttpClient {
 public:
  explicit FetchHttpClient(FetchHttpClientDef def = {});
  ~FetchHttpClient() override;
  FetchHttpClient(const FetchHttpClient&) = delete;
  FetchHttpClient& operator=(const FetchHttpClient&) = delete;

  void send(engine::HttpRequest request, Completion onComplete) override;
  void poll() override;
  std::size_t inFlight() const override { return running_.size() + refused_.size(); }

 private:
  FetchHttpClientDef def_;
  int nextId_ = 1;
  std::map<int, Completion> running_;
  std::vector<Completion> refused_;  ///< never sent; complete on the next poll
};

}  // namespace petrun::platform
