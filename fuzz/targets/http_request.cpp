// The service's request reading: bytes from a client go through the transport's RequestReader with
// the service's default limits (head size, body size, header count, chunk framing, transfer
// codings) and, when whole, become the request the route handlers see; the client address is then
// read from "X-Forwarded-For" as behind a proxy.
#include "FuzzInput.h"

#include <iterator>
#include <string_view>

#include "api/HttpServer.h"
#include "api/RequestReader.h"
#include "core/ClientAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const petrun::service::HttpServerDef def;
  const petrun::service::RequestLimits limits{def.headerLimitBytes, def.headerCountLimit, def.bodyLimitBytes};
  petrun::service::RequestReader reader(limits);
  if (!reader.read(std::string_view(reinterpret_cast<const char*>(data), size)).whole) return 0;
  const auto message = reader.release();
  if (static_cast<std::size_t>(std::distance(message.begin(), message.end())) > limits.headerCount) __builtin_trap();
  const auto request = petrun::service::toHttpRequest(message, "10.0.0.1");
  if (request.body.size() > limits.bodyBytes) __builtin_trap();
  const std::string client =
      petrun::service::clientAddress(request.remoteAddress, request.header("X-Forwarded-For"), {"10.0.0.1", "::1"});
  if (client.empty()) __builtin_trap();  // the peer, or an address a trusted proxy passed on
  return 0;
}
