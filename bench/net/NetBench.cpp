// Frame-loop cost of the HTTP client: one poll with 20 pinned requests in flight, and the longest
// single poll (frame stall) over 200 sequential pinned requests, each with its own TLS handshake.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/http/CurlHttpClient.h"
#include "platform/http/OpenSslCertificateReader.h"
#include "support/LoopbackHttpsServer.h"
#include "support/TestCertificate.h"

namespace {

using petrun::engine::HttpMethod;
using petrun::engine::HttpReply;
using petrun::engine::HttpRequest;
using petrun::platform::CurlHttpClient;
using petrun::test::LoopbackHttpsServer;
using petrun::test::TestCertificate;
using Clock = std::chrono::steady_clock;

// Builds a GET whose certificate check accepts the server only when the hex of its public key
// equals pin. The lambda copies pin, since the check runs after this function's arguments may be
// gone; reader is static, so it needs no capture and is shared by the requests.
HttpRequest pinnedGet(const LoopbackHttpsServer& server, const std::string& path, const std::string& pin) {
  static const petrun::platform::OpenSslCertificateReader reader;
  HttpRequest request{HttpMethod::Get, server.url(path), {}, "", {}};
  request.certificateCheck = [pin](std::span<const std::uint8_t> der) { return reader.publicKeyHex(der) == pin; };
  return request;
}

// Replies are held back 1000 ms while the warm-up polls for only 300 ms, so the timed polls start
// with requests still waiting.
void BM_PollWith20RequestsInFlight(benchmark::State& state) {
  const TestCertificate cert;
  LoopbackHttpsServer server(cert, 32);
  server.script("/slow", {LoopbackHttpsServer::Reply{200, "{}", std::chrono::milliseconds(1000)}});
  CurlHttpClient client;
  const auto topUp = [&] {
    while (client.inFlight() < 20) client.send(pinnedGet(server, "/slow", cert.publicKeyHex()), [](const HttpReply&) {});
  };
  topUp();
  // Let the 20 handshakes finish so the timed polls see requests waiting for their replies.
  for (const auto until = Clock::now() + std::chrono::milliseconds(300); Clock::now() < until;) client.poll();
  for (auto _ : state) {
    client.poll();
    // Refilling to 20 creates requests, which is not part of a poll's cost, so the clock is
    // stopped around it.
    state.PauseTiming();
    topUp();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PollWith20RequestsInFlight)->Unit(benchmark::kMicrosecond);

void BM_LongestPollOver200SequentialPinnedRequests(benchmark::State& state) {
  const TestCertificate cert;
  LoopbackHttpsServer server(cert);
  server.script("/ping", 200, "{}");
  CurlHttpClient client;
  for (auto _ : state) {
    std::vector<double> stalls;
    int failures = 0;
    for (int i = 0; i < 200; ++i) {
      client.send(pinnedGet(server, "/ping", cert.publicKeyHex()),
                  [&](const HttpReply& reply) { failures += reply.status != 200; });
      double longest = 0;
      // Draining to zero before the next send keeps the requests sequential, and keeps failures
      // and longest alive while the callback can still use them.
      while (client.inFlight() > 0) {
        const auto start = Clock::now();
        client.poll();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      }
      stalls.push_back(longest);
    }
    // The percentiles below index into sorted order: of 200 stalls, the median is element 100 and
    // p99 is element 200 * 99 / 100 = 198, the second longest. Each iteration overwrites the
    // counters, so the last one's figures are reported.
    std::sort(stalls.begin(), stalls.end());
    state.counters["longest_poll_ms"] = stalls.back();
    state.counters["median_of_longest_ms"] = stalls[stalls.size() / 2];
    state.counters["p99_of_longest_ms"] = stalls[stalls.size() * 99 / 100];
    state.counters["failures"] = failures;
  }
}
BENCHMARK(BM_LongestPollOver200SequentialPinnedRequests)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
