/*
 * Runs HTTP requests without blocking, on one curl multi handle driven by poll. send either starts
 * a transfer or, for an address that is not absolute HTTP, sets it aside; in both cases the
 * completion is called from a later poll. Each transfer owns its request, curl handle and reply
 * buffer, and stays in running_ until curl reports it done. A request with a certificate check has
 * OpenSSL's verdict replaced by that check, reached through a pointer stored in the connection's
 * SSL_CTX.
 */
#include "platform/http/CurlHttpClient.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace petrun::platform {

using engine::HttpMethod;
using engine::HttpReply;
using engine::HttpRequest;
using engine::TransportFailure;

// Curl holds raw pointers to this object and its error buffer, so it must stay at one address
// until the handle is cleaned up; that is why it lives in a unique_ptr.
struct CurlHttpClient::Transfer {
  HttpRequest request;
  Completion onComplete;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  std::string body;
  std::size_t maxBody = 0;
  bool bodyTooLarge = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  /// The check's answer for this connection's leaf; OpenSSL may ask about the leaf more than once.
  std::optional<bool> leafAccepted;

  ~Transfer() {
    // The handle goes first, because it still refers to the header list.
    if (easy != nullptr) curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
  }
};

namespace {

CURLM* asMulti(void* multi) { return static_cast<CURLM*>(multi); }

void initialiseCurlOnce() {
  static std::once_flag once;
  // If the initialisation throws, the flag stays unset and the next client tries again.
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) throw std::runtime_error("curl_global_init failed");
  });
}

bool isAbsoluteHttpUrl(std::string_view url) {
  const auto startsWithNoCase = [url](std::string_view prefix) {
    return url.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
             return a == std::tolower(static_cast<unsigned char>(b));
           });
  };
  return startsWithNoCase("https://") || startsWithNoCase("http://");
}

TransportFailure classify(CURLcode code) {
  switch (code) {
    case CURLE_OK: return TransportFailure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT: return TransportFailure::NotReachable;
    case CURLE_OPERATION_TIMEDOUT: return TransportFailure::Timeout;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR: return TransportFailure::Tls;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return TransportFailure::InvalidUrl;
    // This includes the write error that appendBody causes on an oversized reply; replyOf gives
    // that case its own text.
    default: return TransportFailure::Other;
  }
}

/// Keeps the body up to the transfer's limit; beyond it, a short count makes curl end the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* userData) {
  auto& transfer = *static_cast<CurlHttpClient::Transfer*>(userData);
  // With a limit of 100 and 90 bytes kept, a piece of 20 is dropped whole and the transfer ends; a
  // piece of 10 still fits.
  if (transfer.body.size() + size * count > transfer.maxBody) {
    transfer.bodyTooLarge = true;
    return 0;
  }
  transfer.body.append(data, size * count);
  return size * count;
}

int transferIndex() {
  // One slot number serves the whole process; each SSL_CTX keeps its own transfer pointer in it.
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

bool runCheck(const engine::CertificateCheck& check, X509* leaf) {
  unsigned char* der = nullptr;
  // Given a null pointer, i2d_X509 allocates the buffer itself. The check reads from that buffer,
  // so it is freed only after the check returns. A certificate that cannot be encoded is refused.
  const int length = i2d_X509(leaf, &der);
  if (length <= 0) return false;
  bool accepted = false;
  try {
    accepted = check({der, static_cast<std::size_t>(length)});
  } catch (...) {
    accepted = false;  // an exception must not cross OpenSSL's C frames
  }
  OPENSSL_free(der);
  return accepted;
}

/// Replaces OpenSSL's verdict: only the leaf is judged, by the request's check. The certificates
/// above it are not what is pinned, so their errors are passed over.
int verifyLeafWithCheck(int /*preverifyOk*/, X509_STORE_CTX* store) {
  // Depth 0 is the leaf; returning 1 lets OpenSSL carry on with the chain.
  if (X509_STORE_CTX_get_error_depth(store) != 0) return 1;
  auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* transfer = static_cast<CurlHttpClient::Transfer*>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), transferIndex()));
  // Without a transfer there is no check to ask, so the certificate is refused.
  if (transfer == nullptr) return 0;
  if (!transfer->leafAccepted) {
    transfer->leafAccepted = runCheck(transfer->request.certificateCheck, X509_STORE_CTX_get_current_cert(store));
  }
  if (*transfer->leafAccepted) {
    // Clears an error OpenSSL may have recorded, such as an unknown issuer, so that the accepted
    // leaf also ends with a good verify result.
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
  }
  X509_STORE_CTX_set_error(store, X509_V_ERR_APPLICATION_VERIFICATION);
  return 0;
}

/// Runs before each TLS connection of a checked transfer; curl creates one SSL_CTX per connection.
CURLcode installLeafCheck(CURL* /*easy*/, void* sslCtx, void* transfer) {
  auto* ctx = static_cast<SSL_CTX*>(sslCtx);
  // verifyLeafWithCheck gets only OpenSSL's store, so it finds the transfer again through this
  // slot.
  SSL_CTX_set_ex_data(ctx, transferIndex(), transfer);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, verifyLeafWithCheck);
  return CURLE_OK;
}

void setMethodAndBody(CURL* easy, const HttpRequest& request) {
  switch (request.method) {
    case HttpMethod::Get: curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L); break;
    case HttpMethod::Post:
      // The size must be set before the copy: curl then copies exactly that many bytes, where it
      // would otherwise stop at the first zero byte. The body is sent for Post only.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
      curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
      break;
    case HttpMethod::Delete: curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE"); break;
  }
}

/// A checked transfer must do a full handshake: a reused connection or a resumed TLS session
/// would skip the check. No CA store is loaded for it, since the check is the whole validation.
void requireFullHandshakeWithCheck(CURL* easy, CurlHttpClient::Transfer& transfer) {
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, installLeafCheck);
  curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &transfer);
  curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
}

HttpReply replyOf(CurlHttpClient::Transfer& transfer, CURLcode code) {
  HttpReply reply;
  reply.failure = classify(code);
  // Any complete HTTP reply counts as success here, so a 404 arrives with failure None and status
  // 404.
  if (reply.failure == TransportFailure::None) {
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &reply.status);
    reply.body = std::move(transfer.body);
  } else if (transfer.bodyTooLarge) {
    reply.errorText = "Reply from server larger than " + std::to_string(transfer.maxBody) + " bytes";
  } else {
    reply.errorText = transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : curl_easy_strerror(code);
  }
  return reply;
}

}  // namespace

CurlHttpClient::CurlHttpClient(CurlHttpClientDef def) : def_(std::move(def)) {
  initialiseCurlOnce();
  multi_ = curl_multi_init();
  if (multi_ == nullptr) throw std::runtime_error("curl_multi_init failed");
}

// Each handle leaves the multi before it is cleaned up, and the multi goes last. Completions of
// unfinished transfers are not called.
CurlHttpClient::~CurlHttpClient() {
  for (const auto& transfer : running_) curl_multi_remove_handle(asMulti(multi_), transfer->easy);
  running_.clear();
  curl_multi_cleanup(asMulti(multi_));
}

void CurlHttpClient::send(HttpRequest request, Completion onComplete) {
  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(request);
  transfer->onComplete = std::move(onComplete);
  if (!isAbsoluteHttpUrl(transfer->request.url)) {
    // The completion is not called from inside send; the refusal waits for the next poll, so
    // callers see one order of events for good and bad addresses.
    refused_.push_back(std::move(transfer));
    return;
  }
  startTransfer(std::move(transfer));
}

void CurlHttpClient::startTransfer(std::unique_ptr<Transfer> transfer) {
  CURL* easy = curl_easy_init();
  if (easy == nullptr) throw std::runtime_error("curl_easy_init failed");
  transfer->easy = easy;
  const HttpRequest& request = transfer->request;
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // The key exchange groups are the game's choice, not the system OpenSSL configuration's: X25519
  // first keeps a handshake inside one frame's poll (P-384 costs a few milliseconds more).
  curl_easy_setopt(easy, CURLOPT_SSL_EC_CURVES, "X25519:P-256");
  // Keeps curl from using signals for its timeouts, which matters in a process with other threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(def_.connectTimeout.count()));
  // This limit covers the whole transfer, with the connection time included.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(def_.requestTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
  // Zero in the request means the client's own limit.
  transfer->maxBody = request.maxReplyBytes != 0 ? request.maxReplyBytes : def_.maxReplyBytes;
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
  setMethodAndBody(easy, request);
  for (const auto& [name, value] : request.headers) {
    transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  if (request.certificateCheck) {
    requireFullHandshakeWithCheck(easy, *transfer);
  } else if (!def_.caFile.empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, def_.caFile.c_str());
  }
  // Lets deliverFinished get from curl's handle back to the transfer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  curl_multi_add_handle(asMulti(multi_), easy);
  // Moving the unique_ptr leaves the transfer where it is, so the pointers given to curl stay
  // valid.
  running_.push_back(std::move(transfer));
}

// Must be called repeatedly, since transfers advance only inside curl_multi_perform. Completions
// run on the calling thread.
void CurlHttpClient::poll() {
  deliverRefused();
  // Nothing in flight: nothing for curl to do (it would still look at its sockets every frame).
  if (running_.empty()) return;
  int stillRunning = 0;
  curl_multi_perform(asMulti(multi_), &stillRunning);
  deliverFinished();
}

void CurlHttpClient::deliverRefused() {
  // The list is taken out first, so a completion that sends another bad address adds to refused_
  // for the next poll instead of changing the vector being walked.
  auto refused = std::move(refused_);
  refused_.clear();
  for (const auto& transfer : refused) {
    HttpReply reply;
    reply.failure = TransportFailure::InvalidUrl;
    reply.errorText = curl_easy_strerror(CURLE_URL_MALFORMAT);
    transfer->onComplete(reply);
  }
}

void CurlHttpClient::deliverFinished() {
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(asMulti(multi_), &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* raw = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &raw);
    const CURLcode code = message->data.result;  // read before the handle leaves the multi
    curl_multi_remove_handle(asMulti(multi_), message->easy_handle);
    // The transfer leaves running_ before its completion runs, so inFlight no longer counts it and
    // the completion may call send. It is destroyed after the completion returns.
    std::unique_ptr<Transfer> transfer = takeTransfer(raw);
    transfer->onComplete(replyOf(*transfer, code));
  }
}

// The transfer must be in running_, because the search result is used without a test for the end.
std::unique_ptr<CurlHttpClient::Transfer> CurlHttpClient::takeTransfer(const Transfer* transfer) {
  const auto it = std::find_if(running_.begin(), running_.end(), [transfer](const auto& t) { return t.get() == transfer; });
  std::unique_ptr<Transfer> owned = std::move(*it);
  running_.erase(it);
  return owned;
}

// Refused requests count until the next poll takes them: two running and one refused give 3.
std::size_t CurlHttpClient::inFlight() const { return running_.size() + refused_.size(); }

}  // namespace petrun::platform
