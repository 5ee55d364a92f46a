/*
 * Sends HTTP requests through the page's fetch and reports each result from poll(). send() files
 * the completion in running_ under a new id and starts a JavaScript transfer with the same id;
 * poll() takes finished transfers, matches them by id and calls their completions. Requests to
 * another origin never reach fetch: their completions wait in refused_ for the next poll.
 * Completions therefore run only while the owner calls poll().
 */
#include "platform/web/FetchHttpClient.h"

#include <cstdlib>

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include "platform/web/PageOrigin.h"

using petrun::engine::TransportFailure;

// The JavaScript below writes these codes as bare numbers and poll() casts them straight back, so
// a reordered enum has to fail the build.
static_assert(static_cast<int>(TransportFailure::None) == 0 && static_cast<int>(TransportFailure::NotReachable) == 1 &&
                  static_cast<int>(TransportFailure::Timeout) == 3 && static_cast<int>(TransportFailure::Other) == 5,
              "the failure codes the page's fetch reports");

// The transfers live in JavaScript (Module.petrunFetch): each finished one waits in `done` until
// the next poll takes it, so no completion ever runs inside a browser callback.
// Failure codes: 0 reply, 1 not reachable, 3 timeout, 5 other (TransportFailure's order).
EM_JS(void, petrun_fetch_start,
      (int id, const char* method, const char* url, const char* headersJson, const char* body, int bodyLength,
       int timeoutMs, double maxBytes),
      {
        const state = Module.petrunFetch || (Module.petrunFetch = {done: [], running: new Map()});
        const controller = new AbortController();
        const transfer = {controller: controller, timedOut: false};
        transfer.timer = setTimeout(function() { transfer.timedOut = true; controller.abort(); }, timeoutMs);
        state.running.set(id, transfer);
        const init = {
          method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headersJson)), mode: 'same-origin',
          credentials: 'same-origin', cache: 'no-store', redirect: 'error', signal: controller.signal
        };
        if (bodyLength > 0) init.body = UTF8ToString(body, bodyLength);
        const finish = function(status, failure, bytes, text) {
          clearTimeout(transfer.timer);
          // An id no longer in the map was dropped by petrun_fetch_abort_all, and its late result
          // must not reach `done`.
          if (!state.running.delete(id)) return;
          state.done.push({id: id, status: status, failure: failure, bytes: bytes, text: text});
        };
        fetch(UTF8ToString(url), init)
            .then(async function(response) {
              const reader = response.body ? response.body.getReader() : null;
              const parts = [];
              let length = 0;
              while (reader) {
                const next = await reader.read();
                if (next.done) break;
                length += next.value.length;
                // Counted as chunks arrive, so an oversized reply is cut off early. With a limit
                // of 10, chunks of 6 and 5 stop at 11, while exactly 10 passes.
                if (length > maxBytes) {
                  controller.abort();
                  finish(0, 5, null, 'Reply from server larger than ' + maxBytes + ' bytes');
                  return;
                }
                parts.push(next.value);
              }
              const bytes = new Uint8Array(length);
              let at = 0;
              for (const part of parts) {
                bytes.set(part, at);
                at += part.length;
              }
              // Any HTTP status counts as a reply, so a 404 arrives with failure 0 and its body.
              finish(response.status, 0, bytes, "");
            })
            .catch(function(error) {
              // An abort by the timer and a network error both reject the fetch; the flag set by
              // the timer tells them apart. Redirects also end here, as code 1, because of
              // redirect: 'error'.
              if (transfer.timedOut) finish(0, 3, null, 'Operation timed out after ' + timeoutMs + ' milliseconds');
              else finish(0, 1, null, 'Could not reach the service (' + error.message + ')');
            });
      });

// Forgets finished and running transfers alike. The aborted fetches reject only later, when the
// map is already empty, so they leave nothing behind in `done`.
EM_JS(void, petrun_fetch_abort_all, (), {
  const state = Module.petrunFetch;
  if (!state) return;
  for (const transfer of state.running.values()) {
    clearTimeout(transfer.timer);
    transfer.controller.abort();
  }
  state.running.clear();
  state.done.length = 0;
});

// Takes the next finished transfer: its id (0 when none), status and failure into `out` (3 ints),
// its body or error text as a malloc'd buffer whose length goes to out[3]; the caller frees it.
EM_JS(char*, petrun_fetch_take, (int* out), {
  const state = Module.petrunFetch;
  const next = state ? state.done.shift() : undefined;
  if (!next) {
    // Only the id is written when nothing is waiting, so the caller must check it before using the
    // pointer or the other three values.
    HEAP32[out >> 2] = 0;
    return 0;
  }
  HEAP32[out >> 2] = next.id;
  HEAP32[(out >> 2) + 1] = next.status;
  HEAP32[(out >> 2) + 2] = next.failure;
  const bytes = next.bytes || new TextEncoder().encode(next.text);
  const buffer = _malloc(bytes.length + 1);
  HEAPU8.set(bytes, buffer);
  HEAP32[(out >> 2) + 3] = bytes.length;
  return buffer;
});

EM_JS(char*, petrun_page_origin, (), {
  const origin = location.origin;
  const size = lengthBytesUTF8(origin) + 1;
  const buffer = _malloc(size);
  stringToUTF8(origin, buffer, size);
  return buffer;
});

namespace petrun::platform {

namespace {

const char* methodName(engine::HttpMethod method) {
  switch (method) {
    case engine::HttpMethod::Get: return "GET";
    case engine::HttpMethod::Post: return "POST";
    case engine::HttpMethod::Delete: return "DELETE";
  }
  return "GET";
}

std::string pageOrigin() {
  char* text = petrun_page_origin();
  std::string origin(text);
  std::free(text);
  return origin;
}

}  // namespace

FetchHttpClient::FetchHttpClient(FetchHttpClientDef def) : def_(def) {}

FetchHttpClient::~FetchHttpClient() { petrun_fetch_abort_all(); }

// Does not call onComplete itself, even for a refused address, so a caller never sees its
// completion run inside send().
void FetchHttpClient::send(engine::HttpRequest request, Completion onComplete) {
  if (!isOnPageOrigin(request.url, pageOrigin())) {
    refused_.push_back(std::move(onComplete));
    return;
  }
  nlohmann::json headers = nlohmann::json::array();
  // Each header becomes a [name, value] pair, a form fetch accepts directly and in which a
  // repeated name is not overwritten.
  for (const auto& [name, value] : request.headers) headers.push_back({name, value});
  const bool post = request.method == engine::HttpMethod::Post;
  const std::string headersJson = headers.dump();
  const std::size_t maxBytes = request.maxReplyBytes != 0 ? request.maxReplyBytes : def_.maxReplyBytes;
  const int id = nextId_++;
  running_.emplace(id, std::move(onComplete));
  // The JavaScript side copies the strings before this call returns, so the pointers need not
  // outlive it. Methods other than POST pass a body length of 0, which leaves the body unset, as
  // fetch requires for GET.
  petrun_fetch_start(id, methodName(request.method), request.url.c_str(), headersJson.c_str(), request.body.c_str(),
                     post ? static_cast<int>(request.body.size()) : 0, static_cast<int>(def_.requestTimeout.count()),
                     static_cast<double>(maxBytes));
}

void FetchHttpClient::poll() {
  // Taken out first, so that a completion which sends another refused request adds to refused_
  // without disturbing this loop; that one is answered at the next poll.
  auto refused = std::move(refused_);
  refused_.clear();
  for (const auto& complete : refused) {
    engine::HttpReply reply;
    reply.failure = TransportFailure::InvalidUrl;
    reply.errorText = "Only the page's own origin can be asked";
    complete(reply);
  }
  while (!running_.empty()) {
    int taken[4] = {};
    char* data = petrun_fetch_take(taken);
    if (taken[0] == 0) break;
    std::string content(data, static_cast<std::size_t>(taken[3]));
    std::free(data);
    const auto running = running_.find(taken[0]);
    if (running == running_.end()) continue;
    // Moved out and erased before the call, because the completion may call send() and change
    // running_.
    Completion complete = std::move(running->second);
    running_.erase(running);
    engine::HttpReply reply;
    reply.failure = static_cast<TransportFailure>(taken[2]);
    if (reply.failure == TransportFailure::None) {
      reply.status = taken[1];
      reply.body = std::move(content);
    } else {
      reply.errorText = std::move(content);
    }
    complete(reply);
  }
}

}  // namespace petrun::platform
